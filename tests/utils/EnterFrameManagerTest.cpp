/*
 * Drives a frame scheduler tick by tick and checks on which frames its callbacks run. Each test
 * builds its own manager with a null argument, registers callbacks under a rate in runs per
 * second, and calls tick() once per simulated frame. Callbacks record their runs in local counters
 * or lists that the test then compares. The frame rate is global state, so the fixture sets it
 * around each test.
 */
#include "utils/EnterFrameManager.h"
#include "app/Constants.h"
#include "utils/FrameFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class EnterFrameManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { Constants::setFrameRate(60); }
    // Two tests switch to 30 fps; without this reset the global rate would leak into whatever runs
    // next in the process.
    void TearDown() override { Constants::setFrameRate(60); }

    // Frames (from 1) on which `fn` ran during `frames` ticks.
    static std::vector<int> runFrames(EnterFrameManager& efm, std::vector<int>& log, int frames) {
        // The log is filled by the registered callback, not here: current is set before tick() so
        // that the callback records the frame it runs in.
        for (int f = 1; f <= frames; ++f) {
            current = f;
            efm.tick();
        }
        return log;
    }
    static inline int current = 0;
};

TEST_F(EnterFrameManagerTest, ratesRunOnTheirFrames) {
    struct Case {
        unsigned fps, rate;
        std::vector<int> frames;
    } cases[] = {
        {60, 60, {1, 2, 3, 4, 5}},
        {60, 30, {1, 3, 5, 7, 9}},
        {60, 20, {1, 4, 7, 10, 13}},
        {60, 1, {1, 61, 121}},
        {30, 30, {1, 2, 3, 4, 5}},
        {30, 20, {1, 2, 3, 4, 5}}, // truncated period 1: 30 times a second at 30 fps
        {30, 1, {1, 31, 61}},
        {60, 120, {1, 2, 3}}, // a rate above the frame rate runs on every frame, never more
    };
    for (const auto& c : cases) {
        Constants::setFrameRate(c.fps);
        EnterFrameManager efm(nullptr);
        std::vector<int> log;
        FrameFunction fn([&] { log.push_back(current); });
        efm.addFunction(c.rate, &fn);
        // Ticking stops at the last expected frame, so an extra run before it fails the comparison
        // but a later one goes unseen.
        const int frames = c.frames.back();
        runFrames(efm, log, frames);
        EXPECT_EQ(log, c.frames) << "fps " << c.fps << " rate " << c.rate;
    }
}

TEST_F(EnterFrameManagerTest, registeringTwiceRunsOnceAndTwoRatesRunBoth) {
    EnterFrameManager efm(nullptr);
    int calls = 0;
    FrameFunction fn([&] { ++calls; });
    efm.addFunction(60, &fn);
    efm.addFunction(60, &fn);
    efm.tick();
    EXPECT_EQ(calls, 1);
    efm.addFunction(30, &fn);
    efm.tick(); // a new group runs on the next frame: both groups run
    EXPECT_EQ(calls, 3);
    efm.tick(); // the 30 group waits a frame
    EXPECT_EQ(calls, 4);
}

TEST_F(EnterFrameManagerTest, removingWhatIsNotThereChangesNothing) {
    EnterFrameManager efm(nullptr);
    int calls = 0;
    FrameFunction fn([&] { ++calls; }), other;
    efm.addFunction(30, &fn);
    // Three near misses: a function never added, a rate with no group, and the always group of the
    // same rate, which is separate from the normal one.
    efm.removeFunction(30, &other);
    efm.removeFunction(20, &fn);
    efm.removeFunction(30, &fn, true);
    efm.tick();
    EXPECT_EQ(calls, 1);
    efm.removeFunction(30, &fn);
    ASSERT_NE(efm.group(30), nullptr); // an emptied group stays
    // Four ticks span two periods of the 30 group, so a registration left behind would show up as
    // further calls.
    for (int i = 0; i < 4; ++i)
        efm.tick();
    EXPECT_EQ(calls, 1);
}

TEST_F(EnterFrameManagerTest, pauseStopsAllButAlwaysGroups) {
    EnterFrameManager efm(nullptr);
    int normal = 0, always = 0;
    FrameFunction n([&] { ++normal; }), a([&] { ++always; });
    efm.addFunction(30, &n);
    efm.addFunction(30, &a, true);
    efm.tick(); // both run on their first update
    efm.pause();
    for (int i = 0; i < 4; ++i)
        efm.tick();
    EXPECT_EQ(normal, 1);
    // One run before the pause, then frames 3 and 5 of the five ticked so far.
    EXPECT_EQ(always, 3);
    EXPECT_EQ(efm.group(30)->counter(), 1u); // the paused group's counter stood still
    efm.unpause();
    efm.tick(); // counter 1 < period 2: not yet
    efm.tick();
    EXPECT_EQ(normal, 2);
}

TEST_F(EnterFrameManagerTest, speedFactorAppliesToLaterGroupsButNotAlways) {
    EnterFrameManager efm(nullptr);
    efm.speedUp();
    std::vector<int> fast, slow;
    FrameFunction f([&] { fast.push_back(current); }), s([&] { slow.push_back(current); });
    // Half of 3 is 1.5 frames, and a run can only fall on a whole frame, hence 1, 3, 5.
    efm.addFunction(20, &f);       // period 3 at speed 2: every second frame
    efm.addFunction(30, &s, true); // always: ignores the factor
    // The shared frame number is itself the loop variable, because the callbacks log it.
    for (current = 1; current <= 6; ++current)
        efm.tick();
    EXPECT_EQ(fast, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(slow, (std::vector<int>{1, 3, 5}));
    efm.slowDown();
    // Unlike the speed-up, which came before the group existed, this change reaches a group
    // already made.
    EXPECT_DOUBLE_EQ(efm.group(20)->speed(), 1);
}

TEST_F(EnterFrameManagerTest, aGroupMadeDuringAFrameWaitsForTheNext) {
    EnterFrameManager efm(nullptr);
    int late = 0;
    FrameFunction lateFn([&] { ++late; });
    // The 60 group sorts before the 70 group, so without care the new group would run in this same pass.
    FrameFunction starter([&] { efm.addFunction(70, &lateFn); });
    efm.addFunction(60, &starter);
    efm.tick();
    EXPECT_EQ(late, 0);
    // The starter runs again here and adds the same function a second time, which has no effect on
    // the count.
    efm.tick();
    EXPECT_EQ(late, 1);
}

TEST_F(EnterFrameManagerTest, aFunctionRemovedDuringAPassIsNotCalled) {
    EnterFrameManager efm(nullptr);
    std::vector<int> order;
    // Declared before the function that removes it, whose lambda captures it by reference.
    FrameFunction second([&] { order.push_back(2); });
    FrameFunction first([&] {
        order.push_back(1);
        efm.removeFunction(60, &second);
    });
    FrameFunction third([&] { order.push_back(3); });
    efm.addFunction(60, &first);
    efm.addFunction(60, &second);
    efm.addFunction(60, &third);
    efm.tick();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(EnterFrameManagerTest, aDestroyedFunctionLeavesItsGroups) {
    EnterFrameManager efm(nullptr);
    {
        // The inner block ends this function's life while the manager still exists, so its
        // destructor has to take it out of the group.
        FrameFunction gone([] {});
        efm.addFunction(60, &gone);
        EXPECT_TRUE(efm.hasFunction(60, &gone));
    }
    EXPECT_EQ(efm.group(60)->size(), 0);
    efm.tick(); // nothing dangling is called
}

TEST_F(EnterFrameManagerTest, frameTimeOfFrameCounts) {
    for (unsigned fps : {60u, 30u}) {
        Constants::setFrameRate(fps);
        // The argument counts thirtieths of a second whatever the frame rate, so 36 gives 1.2
        // seconds at both 60 and 30 fps.
        EXPECT_NEAR(Constants::getFrameTime(7), 7.0 / 30, 1e-12);
        EXPECT_NEAR(Constants::getFrameTime(30), 1.0, 1e-12);
        EXPECT_NEAR(Constants::getFrameTime(36), 1.2, 1e-12);
    }
}

} // namespace
