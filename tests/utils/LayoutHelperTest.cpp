#include "utils/LayoutHelper.h"
#include "app/Constants.h"
#include "app/DisplayFitting.h"
#include "platform/display/Quad.h"

#include <gtest/gtest.h>

namespace {

class LayoutHelperTest : public ::testing::Test {
  protected:
    void TearDown() override { DisplayFitting::compute(768, 1024).apply(); }
};

TEST_F(LayoutHelperTest, phoneMarginsMoveThingsInward) {
    DisplayFitting::compute(1080, 1920).apply(); // 96 points hidden on each side
    EXPECT_EQ(LayoutHelper::adjustX(100, true), 196);
    EXPECT_EQ(LayoutHelper::adjustX(582, false), 486);
    EXPECT_EQ(LayoutHelper::adjustFullWidth(682), 490);
    EXPECT_DOUBLE_EQ(LayoutHelper::adjustScaleX(1), 0.75);
    EXPECT_EQ(LayoutHelper::adjustY(10, true), 10);
}

TEST_F(LayoutHelperTest, exactThreeToFourReturnsInputsRounded) {
    DisplayFitting::compute(1536, 2048).apply();
    struct Case {
        double in, out;
    } cases[] = {{10.5, 11}, {10.49, 10}, {-2.5, -2}, {0, 0}, {767.5, 768}};
    for (const auto& c : cases) {
        EXPECT_EQ(LayoutHelper::adjustX(c.in, true), c.out) << c.in;
        EXPECT_EQ(LayoutHelper::adjustX(c.in, false), c.out) << c.in;
        EXPECT_EQ(LayoutHelper::adjustY(c.in, true), c.out) << c.in;
        EXPECT_EQ(LayoutHelper::adjustY(c.in, false), c.out) << c.in;
        EXPECT_EQ(LayoutHelper::adjustFullWidth(c.in), c.out) << c.in;
    }
}

TEST_F(LayoutHelperTest, placeFunctionsUseTheRightEdges) {
    // No screen hides the stage's top and bottom any more (wide screens show the portrait game at full
    // height), but the helpers still take a vertical margin: 223 points tell the top from the bottom.
    DisplayFitting::compute(768, 1024).apply();
    Constants::SCREEN_Y_OFFSET = 223;
    pf::Quad q(10, 10);
    LayoutHelper::placeTopLeft(q, 5, 5);
    EXPECT_EQ(q.x(), 5);
    EXPECT_EQ(q.y(), 228);
    LayoutHelper::placeDownRight(q, 700, 1000);
    EXPECT_EQ(q.x(), 700);
    EXPECT_EQ(q.y(), 777);
    LayoutHelper::placeTopCenter(q, 101, 0);
    EXPECT_EQ(q.x(), 334); // (768 − 101) / 2 = 333.5, halves go up
    EXPECT_EQ(q.y(), 223);
    LayoutHelper::placeDownCenter(q, 100, 1024);
    EXPECT_EQ(q.x(), 334);
    EXPECT_EQ(q.y(), 801);
}

} // namespace
