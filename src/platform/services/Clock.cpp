/*
 * Serves either the machine's clocks or a counter moved by advance, chosen by virtual_. The real
 * millisecond clock counts from realStartTicks_, set on the first call of get and again by
 * makeReal. Both virtual readings come from virtualMs_, so they move together.
 */
#include "platform/services/Clock.h"

#include <chrono>

namespace pf {

namespace {
std::uint64_t steadyMillis() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

Clock& Clock::get() {
    static Clock clock = [] {
        Clock c;
        c.realStartTicks_ = steadyMillis();
        return c;
    }();
    return clock;
}

std::int64_t Clock::systemWallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t Clock::millis() const {
    if (virtual_) return static_cast<std::uint64_t>(virtualMs_);
    return steadyMillis() - realStartTicks_;
}

std::int64_t Clock::wallMillis() const {
    if (virtual_) return wallStartMs_ + static_cast<std::int64_t>(virtualMs_);
    return systemWallMillis();
}

void Clock::makeVirtual(std::int64_t wallStartMs) {
    virtual_ = true;
    virtualMs_ = 0;
    wallStartMs_ = wallStartMs;
}

void Clock::makeReal() {
    virtual_ = false;
    realStartTicks_ = steadyMillis();
}

void Clock::advance(double ms) {
    // Steps of zero or less are dropped, so advance cannot move virtual time backwards.
    if (virtual_ && ms > 0) virtualMs_ += ms;
}

} // namespace pf
