#pragma once
#include <cstdint>
#include <functional>

namespace pf {

// Paces a loop to a frame rate with one sleep a frame, to an absolute deadline on the monotonic clock, so
// that neither the sleep's own lateness nor the frame's work moves the beat. A frame that ends after its
// deadline starts the next one at once and the beat from there: nothing is made up by short frames.
class FramePacer {
  public:
    using Nanoseconds = std::int64_t;
    using Now = std::function<Nanoseconds()>;
    using SleepUntil = std::function<void(Nanoseconds)>;

    // The monotonic clock and clock_nanosleep to an absolute time.
    FramePacer();
    // Another clock and sleep (tests).
    FramePacer(Now now, SleepUntil sleepUntil);

    // The first frame begins now.
    void start();
    // Ends the frame that began at the last beat, at `fps` frames a second.
    void waitForNextFrame(unsigned fps);
    // When the frame now running began (its beat).
    Nanoseconds frameStart() const { return beat_; }

    static Nanoseconds monotonicNow();
    static void sleepUntilMonotonic(Nanoseconds when);

  private:
    Now now_;
    SleepUntil sleepUntil_;
    Nanoseconds beat_ = 0;
};

} // namespace pf
