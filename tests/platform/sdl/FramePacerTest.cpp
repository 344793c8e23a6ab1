/*
 * Checks how the pacer spaces frames, mostly on a fake clock that moves only when a test adds work
 * or the pacer sleeps. The pacer hands over absolute deadlines, so the recorded sleeps show the
 * beat it keeps, how it starts afresh after a late frame and how it treats each rate. One last
 * test uses the real clock and the real sleep.
 */
#include "platform/sdl/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using pf::FramePacer;

namespace {

constexpr FramePacer::Nanoseconds MS = 1'000'000;
// Integer division drops the fraction: 16,666,666 ns.
constexpr FramePacer::Nanoseconds SIXTIETH = 1'000'000'000 / 60;

// A clock that the frames' work moves on and the sleeps move to their deadline, noting each sleep.
struct FakeTime {
    FramePacer::Nanoseconds now = 5 * MS;
    std::vector<FramePacer::Nanoseconds> sleeps;
    // Both callbacks capture this, so a FakeTime must stay where it was built.
    FramePacer pacer{[this] { return now; },
                     [this](FramePacer::Nanoseconds until) {
                         sleeps.push_back(until);
                         // A deadline already past must not turn the clock back.
                         if (until > now) now = until;
                     }};
};

} // namespace

TEST(FramePacer, OneSleepAFrameToTheBeatWhateverTheWorkTook) {
    FakeTime t;
    t.pacer.start();
    const FramePacer::Nanoseconds first = t.now;
    // Each amount of work is shorter than a period, so the deadlines stay whole periods from the
    // start: 9 ms of work leaves a shorter sleep, not a later beat.
    for (FramePacer::Nanoseconds work : {1 * MS, 9 * MS, 16 * MS, 0 * MS}) {
        t.now += work;
        t.pacer.waitForNextFrame(60);
    }
    ASSERT_EQ(t.sleeps.size(), 4u);
    for (size_t i = 0; i < t.sleeps.size(); ++i)
        EXPECT_EQ(t.sleeps[i], first + SIXTIETH * FramePacer::Nanoseconds(i + 1));
    EXPECT_EQ(t.now, first + 4 * SIXTIETH);
}

TEST(FramePacer, ALateFrameStartsTheNextAtOnceAndIsNotMadeUp) {
    FakeTime t;
    t.pacer.start();
    const FramePacer::Nanoseconds first = t.now;
    t.now += 40 * MS; // more than two frames of work
    t.pacer.waitForNextFrame(60);
    EXPECT_TRUE(t.sleeps.empty());
    EXPECT_EQ(t.pacer.frameStart(), first + 40 * MS);
    // The frame after it is a whole frame long, not cut short to catch up with the old beat.
    t.now += 2 * MS;
    t.pacer.waitForNextFrame(60);
    ASSERT_EQ(t.sleeps.size(), 1u);
    EXPECT_EQ(t.sleeps[0], first + 40 * MS + SIXTIETH);
}

TEST(FramePacer, TheRateMayChangeBetweenFrames) {
    struct Case {
        unsigned fps;
        FramePacer::Nanoseconds period;
    };
    // A rate of 0 is paced as one frame a second, which avoids a division by zero.
    for (const Case c :
         {Case{60, SIXTIETH}, Case{30, 1'000'000'000 / 30}, Case{1, 1'000'000'000}, Case{0, 1'000'000'000}}) {
        FakeTime t;
        t.pacer.start();
        const FramePacer::Nanoseconds begin = t.now;
        t.pacer.waitForNextFrame(c.fps);
        EXPECT_EQ(t.now - begin, c.period) << c.fps << " frames a second";
    }
}

TEST(FramePacer, TheRealSleepEndsAtItsDeadlineNotBefore) {
    const FramePacer::Nanoseconds until = FramePacer::monotonicNow() + 3 * MS;
    FramePacer::sleepUntilMonotonic(until);
    // Only the lower bound is checked, since the system may wake a sleeper late.
    EXPECT_GE(FramePacer::monotonicNow(), until);
}
