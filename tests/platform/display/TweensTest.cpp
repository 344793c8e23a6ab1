/*
 * Drives tweens and delayed calls by passing seconds to advanceTime(), so no test depends on a
 * real clock. Each step moves the properties, runs the callbacks and drops what has ended, which
 * count() then shows. Most tests keep their own Tweens, while the one about a destroyed object
 * uses the shared main().
 */
#include "platform/display/Tweens.h"
#include "platform/display/Quad.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using pf::Tween;

TEST(Tweens, reachesEndValuesAndCallsBack) {
    pf::Tweens tw;
    pf::Quad q(10, 10);
    int updates = 0, completes = 0;
    tw.tween(&q, 1.0, pf::Ease::EaseOutBack)
        .animate(Tween::Prop::X, 100)
        .animate(Tween::Prop::Alpha, 0)
        .onUpdate([&] { ++updates; })
        .onComplete([&] { ++completes; });
    // 59 steps of 1/60 s stop just short of the one second; the 60th adds 1e-9 so that rounding in
    // the sum cannot leave the tween unfinished.
    for (int i = 0; i < 59; ++i)
        tw.advanceTime(1.0 / 60);
    EXPECT_EQ(completes, 0);
    tw.advanceTime(1.0 / 60 + 1e-9);
    EXPECT_EQ(completes, 1);
    EXPECT_DOUBLE_EQ(q.x(), 100);
    EXPECT_DOUBLE_EQ(q.alpha(), 0);
    EXPECT_EQ(updates, 60);
    tw.advanceTime(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(tw.count(), 0);
}

TEST(Tweens, startValuesAreReadWhenTheDelayEnds) {
    pf::Tweens tw;
    pf::Quad q(10, 10);
    tw.tween(&q, 1.0).animate(Tween::Prop::X, 10).setDelay(0.5);
    tw.advanceTime(0.25);
    q.setX(6); // moved before the tween began
    // 0.25 s ends the delay and 0.5 s runs half the tween: 6 + (10 - 6) * 0.5 = 8. A start value
    // read at creation would give 5.
    tw.advanceTime(0.25 + 0.5);
    EXPECT_DOUBLE_EQ(q.x(), 8);
}

TEST(Tweens, anyNumericPropertyAndRepeatsCarryLeftoverTime) {
    pf::Tweens tw;
    double value = 0;
    int repeats = 0;
    tw.tween(nullptr, 1.0)
        .animate([&] { return value; }, [&](double v) { value = v; }, 10)
        .setRepeatCount(3)
        .onRepeat([&] { ++repeats; });
    tw.advanceTime(1.25); // the quarter second left over goes into the second loop
    EXPECT_EQ(repeats, 1);
    EXPECT_NEAR(value, 2.5, 1e-9);
    // 3.25 s in total passes the end of the third loop. onRepeat runs only between loops, so three
    // loops give two calls, and the value rests at its end.
    tw.advanceTime(2);
    EXPECT_EQ(repeats, 2);
    EXPECT_DOUBLE_EQ(value, 10);
    EXPECT_EQ(tw.count(), 0);
}

TEST(Tweens, removeTweensStopsOnlyThatObject) {
    pf::Tweens tw;
    pf::Quad a(1, 1), b(1, 1);
    tw.tween(&a, 1).animate(Tween::Prop::X, 10);
    tw.tween(&a, 1).animate(Tween::Prop::Y, 10);
    tw.tween(&b, 1).animate(Tween::Prop::X, 10);
    tw.removeTweens(&a);
    EXPECT_FALSE(tw.containsTweens(&a));
    EXPECT_TRUE(tw.containsTweens(&b));
    tw.advanceTime(1);
    EXPECT_EQ(a.x(), 0);
    EXPECT_EQ(b.x(), 10);
}

TEST(Tweens, aDestroyedObjectTakesItsTweensWithIt) {
    pf::Tweens& tw = pf::Tweens::main();
    auto q = std::make_unique<pf::Quad>(1, 1);
    tw.tween(q.get(), 1).animate(Tween::Prop::X, 10);
    q.reset();
    tw.advanceTime(0.5); // would write through a dangling pointer otherwise
    EXPECT_EQ(tw.count(), 0);
}

TEST(Tweens, delayedCallsRepeatAndCancel) {
    pf::Tweens tw;
    int calls = 0;
    tw.delayedCall([&] { ++calls; }, 0.5, 3);
    const auto forever = tw.delayedCall([&] { calls += 100; }, 1.0, 0);
    // The first call fires at 0.5, 1.0 and 1.5 s and is then used up. The second, whose count of 0
    // means no limit, fires at 1 and 2 s, adding 200.
    for (int i = 0; i < 8; ++i)
        tw.advanceTime(0.25); // 2 seconds
    EXPECT_EQ(calls, 3 + 200);
    tw.remove(forever);
    tw.advanceTime(5);
    EXPECT_EQ(calls, 203);
}

TEST(Tweens, callbacksMayStartAndStopTweens) {
    pf::Tweens tw;
    pf::Quad q(1, 1);
    bool chained = false;
    // The completion callback adds a tween to the same Tweens while advanceTime() is still
    // running, so the list must withstand changes during a step.
    tw.tween(&q, 0.5).animate(Tween::Prop::X, 5).onComplete([&] {
        tw.tween(&q, 0.5).animate(Tween::Prop::X, 0).onComplete([&] { chained = true; });
    });
    tw.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(q.x(), 5);
    tw.advanceTime(0.5);
    EXPECT_TRUE(chained);
    EXPECT_DOUBLE_EQ(q.x(), 0);
    // A tween removing itself from its own update is fine.
    tw.tween(&q, 1).animate(Tween::Prop::Y, 9).onUpdate([&] { tw.removeTweens(&q); });
    // The first step moves y to 9 * 0.1 = 0.9 and then the update removes the tween, so the second
    // step must leave y alone.
    tw.advanceTime(0.1);
    tw.advanceTime(0.1);
    EXPECT_NEAR(q.y(), 0.9, 1e-9);
}

TEST(Tweens, rotationStaysWithinHalfTurn) {
    pf::Quad q(1, 1);
    // A full turn is taken off: 2.5 pi becomes 0.5 pi. Below, -4 lies under -pi, so a turn is
    // added, giving about 2.28.
    q.setRotation(2.5 * 3.14159265358979);
    EXPECT_NEAR(q.rotation(), 0.5 * 3.14159265358979, 1e-9);
    q.setRotation(-4);
    EXPECT_NEAR(q.rotation(), -4 + 2 * 3.14159265358979, 1e-9);
}

} // namespace
