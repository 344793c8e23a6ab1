#include "app/Constants.h"
#include "app/DisplayFitting.h"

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
                                           FittingCase{750, 1334, 1000.5, 1334, 125, 0, 95, 0, 0.7526041666666666},
                                           FittingCase{1536, 2048, 1536, 2048, 0, 0, 0, 0, 1},
                                           FittingCase{1600, 2000, 1600, 2133.33, 0, 66, 0, 31, 1},
                                           FittingCase{2048, 1536, 2048, 2730.67, 0, 597, 0, 223, 1}));

TEST(DisplayFitting, applyWritesTheConstants) {
    DisplayFitting::compute(1080, 1920).apply();
    EXPECT_EQ(Constants::SCREEN_X_OFFSET, 96u);
    EXPECT_EQ(Constants::SCREEN_Y_OFFSET, 0u);
    EXPECT_DOUBLE_EQ(Constants::SCREEN_SCALE_X, 0.75);
    DisplayFitting::compute(768, 1024).apply();
    EXPECT_EQ(Constants::SCREEN_X_OFFSET, 0u);
}

} // namespace
