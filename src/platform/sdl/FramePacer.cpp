/*
 * Holds a loop to a beat: start sets the first one, then each waitForNextFrame call sleeps until
 * the next and moves it on.
 */
#include "platform/sdl/FramePacer.h"

#include <cerrno>
#include <ctime>

namespace pf {

namespace {
constexpr FramePacer::Nanoseconds NANOSECONDS_PER_SECOND = 1'000'000'000;
}

FramePacer::FramePacer() : FramePacer(monotonicNow, sleepUntilMonotonic) {}

FramePacer::FramePacer(Now now, SleepUntil sleepUntil)
    : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {}

void FramePacer::start() {
    beat_ = now_();
}

void FramePacer::waitForNextFrame(unsigned fps) {
    // Zero fps counts as 1, avoiding a division by zero; 60 fps gives 16,666,666 ns, rounded down.
    const Nanoseconds next = beat_ + NANOSECONDS_PER_SECOND / (fps > 0 ? fps : 1);
    const Nanoseconds now = now_();
    if (now >= next) {
        beat_ = now;
        return;
    }
    sleepUntil_(next);
    // Takes the deadline, not the wake-up time, so a late wake-up does not push later frames back.
    beat_ = next;
}

FramePacer::Nanoseconds FramePacer::monotonicNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Nanoseconds(t.tv_sec) * NANOSECONDS_PER_SECOND + t.tv_nsec;
}

void FramePacer::sleepUntilMonotonic(Nanoseconds when) {
    // tv_nsec must stay below one billion, hence the split.
    const timespec t{static_cast<time_t>(when / NANOSECONDS_PER_SECOND),
                     static_cast<long>(when % NANOSECONDS_PER_SECOND)};
    // A signal (SIGTERM, which SDL turns into a quit) wakes the sleep early; the deadline stays the same.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace pf
