#include "app/DisplayFitting.h"
#include "app/Constants.h"

#include <gtest/gtest.h>

namespace {

struct FittingCase {
    int w, h;
    double boxW, boxH;
    int xOff, yOff;
    unsigned screenX, screenY;
    double scaleX;
};

class DisplayFittingTable : public ::testing::TestWithParam<FittingCase> {};

TEST_P(DisplayFittingTable, matchesTheKnownScreens) {
    const FittingCase& c = GetParam();
    DisplayFitting f = DisplayFitting::compute(c.w, c.h);
    EXPECT_NEAR(f.boxWidth, c.boxW, 0.01);
    EXPECT_NEAR(f.boxHeight, c.boxH, 0.01);
    EXPECT_EQ(f.xOffset, c.xOff);
    EXPECT_EQ(f.yOffset, c.yOff);
    EXPECT_EQ(f.screenXOffset, c.screenX);
    EXPECT_EQ(f.screenYOffset, c.screenY);
    EXPECT_DOUBLE_EQ(f.screenScaleX, c.scaleX);
    // One logical point is the same number of pixels both ways.
    EXPECT_NEAR(f.boxWidth / 768, f.boxHeight / 1024, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Screens, DisplayFittingTable,
                         ::testing::Values(FittingCase{1080, 1920, 1440, 1920, 180, 0, 96, 0, 0.75},
                                           FittingCase{1080, 2340, 1755, 2340, 337, 0, 147, 0, 0.6171875},
                                           FittingCase{750, 1334, 1000.5, 1334, 125, 0, 95, 0,
                                                       0.7526041666666666},
                                           FittingCase{1536, 2048, 1536, 2048, 0, 0, 0, 0, 1},
                                           // Wider than 3:4: the portrait area of the screen's full height.
                                           FittingCase{1600, 2000, 1500, 2000, 0, 0, 0, 0, 1},
                                           FittingCase{2048, 1536, 1152, 1536, 0, 0, 0, 0, 1},
                                           FittingCase{1920, 1080, 810, 1080, 0, 0, 0, 0, 1},
                                           FittingCase{1200, 1200, 900, 1200, 0, 0, 0, 0, 1}));

struct VisibleCase {
    int w, h;
    double visibleW, visibleH;
};

class VisibleAreaTable : public ::testing::TestWithParam<VisibleCase> {};

// The visible part of the stage, in points: the whole stage on 3:4 and wider screens (the sides of a wide
// screen lie beside the stage), the middle of its width on taller ones.
TEST_P(VisibleAreaTable, isTheStagePartOnTheScreen) {
    const VisibleCase& c = GetParam();
    DisplayFitting f = DisplayFitting::compute(c.w, c.h);
    EXPECT_NEAR(f.visibleWidth, c.visibleW, 0.01);
    EXPECT_NEAR(f.visibleHeight, c.visibleH, 0.01);
    // Drawn at the fitting's scale, the visible part never exceeds the screen.
    EXPECT_LE(f.visibleWidth * f.pixelsPerPoint, c.w + 1e-6);
    EXPECT_LE(f.visibleHeight * f.pixelsPerPoint, c.h + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, VisibleAreaTable,
    ::testing::Values(VisibleCase{768, 1024, 768, 1024}, VisibleCase{1080, 2340, 472.62, 1024},
                      VisibleCase{720, 1280, 576, 1024}, VisibleCase{1536, 2048, 768, 1024},
                      VisibleCase{2048, 1536, 768, 1024}, VisibleCase{1920, 1080, 768, 1024}));

TEST(DisplayFitting, applyWritesTheConstants) {
    DisplayFitting::compute(1080, 1920).apply();
    EXPECT_EQ(Constants::SCREEN_X_OFFSET, 96u);
    EXPECT_EQ(Constants::SCREEN_Y_OFFSET, 0u);
    EXPECT_DOUBLE_EQ(Constants::SCREEN_SCALE_X, 0.75);
    DisplayFitting::compute(2048, 1536).apply();
    EXPECT_EQ(Constants::SCREEN_Y_OFFSET, 0u);
    DisplayFitting::compute(768, 1024).apply();
    EXPECT_EQ(Constants::SCREEN_X_OFFSET, 0u);
}

} // namespace
