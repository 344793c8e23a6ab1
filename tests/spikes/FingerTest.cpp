#include "spikes/Finger.h"
#include "app/Constants.h"
#include "app/DisplayFitting.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Finger, sweepsBetweenTheVisibleEdgesOfAPhone) {
    DisplayFitting::compute(1080, 1920).apply(); // 96 points hidden each side
    Constants::setFrameRate(60);
    pf::Tweens::main().purge();
    pf::Sprite menu;
    Finger finger(menu);
    finger.startAnimation();
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 60 * 5; ++i) {
        pf::Tweens::main().advanceTime(1.0 / 60);
        lo = std::min(lo, finger.hand().x());
        hi = std::max(hi, finger.hand().x());
    }
    EXPECT_DOUBLE_EQ(lo, 196);
    EXPECT_DOUBLE_EQ(hi, 486);
    EXPECT_DOUBLE_EQ(finger.hand().y(), 871);
    EXPECT_DOUBLE_EQ(finger.hand().alpha(), 1);
    finger.stopAnimation(true);
    for (int i = 0; i < 30; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    EXPECT_DOUBLE_EQ(finger.hand().alpha(), 0);
    const double x = finger.hand().x();
    for (int i = 0; i < 60; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    EXPECT_DOUBLE_EQ(finger.hand().x(), x); // the sweep has stopped
    DisplayFitting::compute(768, 1024).apply();
}

// The strip is placed from the bottom of the visible part; the hand must keep its place over the strip
// whatever the margin (it used to stay at 871, off the strip once anything was hidden).
TEST(Finger, handKeepsItsPlaceOverTheStripWhenTheStageTopAndBottomAreHidden) {
    double handAboveStripBottom = 0;
    for (unsigned hidden : {0u, 31u, 223u}) {
        DisplayFitting::compute(768, 1024).apply();
        Constants::SCREEN_Y_OFFSET = hidden;
        pf::Tweens::main().purge();
        pf::Sprite menu;
        Finger finger(menu);
        finger.startAnimation();
        const double stripBottom = finger.getAreaY() + finger.areaHeight();
        EXPECT_DOUBLE_EQ(finger.hand().y(), 871.0 - hidden) << hidden;
        EXPECT_DOUBLE_EQ(stripBottom, Constants::HEIGHT - hidden - Finger::AREA_BOTTOM_MARGIN) << hidden;
        if (hidden == 0) handAboveStripBottom = stripBottom - finger.hand().y();
        EXPECT_DOUBLE_EQ(stripBottom - finger.hand().y(), handAboveStripBottom) << hidden;
    }
    DisplayFitting::compute(768, 1024).apply();
}

} // namespace
