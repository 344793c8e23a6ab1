#pragma once
#include <cstdint>

namespace pf {

// The one source of time: a millisecond clock (time since start) and the wall clock (ms since the epoch).
// Playing, both read the real clocks. Headless (tests, the simulator, screenshots) the clock is virtual:
// it moves only when the frame loop advances it, so a run repeats exactly.
class Clock {
  public:
    static Clock& get();

    std::uint64_t millis() const;
    std::int64_t wallMillis() const;
    bool isVirtual() const { return virtual_; }

    // Switches to virtual time starting at `wallStartMs` on the wall clock and 0 on the millisecond clock.
    void makeVirtual(std::int64_t wallStartMs);
    void makeReal();
    // Moves virtual time on (fractions of a millisecond accumulate); ignored on the real clock.
    void advance(double milliseconds);

    static std::int64_t systemWallMillis();

  private:
    bool virtual_ = false;
    double virtualMs_ = 0;
    std::int64_t wallStartMs_ = 0;
    std::uint64_t realStartTicks_ = 0;
};

} // namespace pf
