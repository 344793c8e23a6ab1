/*
 * Checks how a rectangle on the stage is widened past the stage's border, first as plain
 * arithmetic over a table of cases, then through a quad that is made to cover the result. Margins
 * are taken from the class's own constant, so the expected values follow if it changes.
 */
#include "platform/ui/ScreenCover.h"

#include "platform/display/Quad.h"

#include <gtest/gtest.h>

namespace {

constexpr double W = 768, H = 1024, M = pf::ScreenCover::MARGIN;

// An edge counts as on the border by its position, not its size: bottomBand ends at 900 + 124 =
// 1024, so it grows by M below, while its top at 900 stays.
struct Case {
    const char* name;
    pf::Rectangle part, widened;
};

// Only the edges that lie on the stage's border go on past it; an edge inside the stage stays where it is.
const Case CASES[] = {
    {"wholeStage", {0, 0, W, H}, {-M, -M, W + 2 * M, H + 2 * M}},
    {"topPart", {0, 0, W, 850}, {-M, -M, W + 2 * M, 850 + M}},
    {"bottomBand", {0, 900, W, 124}, {-M, 900, W + 2 * M, 124 + M}},
    {"inside", {100, 200, 300, 400}, {100, 200, 300, 400}},
    {"leftColumn", {0, 100, 200, 300}, {-M, 100, 200 + M, 300}},
};

class ScreenCoverCase : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenCoverCase, carriesTheEdgesOnTheStagesBorderOnPastIt) {
    const Case& c = GetParam();
    const pf::Rectangle r = pf::ScreenCover::widen(c.part, W, H);
    EXPECT_DOUBLE_EQ(r.x, c.widened.x);
    EXPECT_DOUBLE_EQ(r.y, c.widened.y);
    EXPECT_DOUBLE_EQ(r.width, c.widened.width);
    EXPECT_DOUBLE_EQ(r.height, c.widened.height);
}

// GoogleTest accepts only letters, digits and underscores in these names, so case names carry no
// spaces.
INSTANTIATE_TEST_SUITE_P(Parts, ScreenCoverCase, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(ScreenCover, aQuadCoversTheWidenedPart) {
    // Starts with no size, so the bounds below come from cover alone. The right edge is -M + (W +
    // 2 * M) = W + M.
    pf::Quad shade(0, 0);
    pf::ScreenCover::cover(shade, {0, 0, W, H}, W, H);
    const pf::Rectangle b = shade.getBounds(nullptr);
    EXPECT_DOUBLE_EQ(b.x, -M);
    EXPECT_DOUBLE_EQ(b.y, -M);
    EXPECT_DOUBLE_EQ(b.right(), W + M);
    EXPECT_DOUBLE_EQ(b.bottom(), H + M);
}

} // namespace
