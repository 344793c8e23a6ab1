#include "platform/ui/FocusNavigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Direction = pf::FocusNavigation::Direction;
using Target = pf::FocusTargets::Target;

Target box(double x, double y, double w = 100, double h = 50) {
    return {nullptr, {x, y, w, h}};
}

// A small screen of buttons, indexed as drawn:
//
//        [0 title bar, full width           ]
//   [1]            [2]            [3]
//   [4]            [5]
//                          [6 off to the right, a little lower]
const std::vector<Target> SCREEN = {
    box(0, 0, 768, 50),                               // 0
    box(50, 200),       box(350, 200), box(650, 200), // 1 2 3
    box(50, 300),       box(350, 300),                // 4 5
    box(600, 420),                                    // 6
};

TEST(FocusNavigation, firstIsTheTopRowsLeftmostWhateverTheOrderTheyCameIn) {
    EXPECT_EQ(pf::FocusNavigation::first(SCREEN), 0);
    // A row whose buttons stand a few points apart in height is still read left to right.
    const std::vector<Target> row = {box(400, 104), box(20, 100), box(210, 96), box(0, 400)};
    EXPECT_EQ(pf::FocusNavigation::first(row), 1);
    EXPECT_EQ(pf::FocusNavigation::first({}), pf::FocusNavigation::NONE);
}

TEST(FocusNavigation, nextIsTheNearestThatWayPreferringTheSameRowOrColumn) {
    struct Case {
        int from;
        Direction direction;
        int expected;
    };
    const Case cases[] = {
        {1, Direction::Right, 2},
        {2, Direction::Right, 3},
        {2, Direction::Left, 1},
        {1, Direction::Down, 4},
        {2, Direction::Down, 5},
        {5, Direction::Up, 2},
        {4, Direction::Right, 5},
        // Straight below 3 there is nothing: the nearest lower one, 6, not the row's far end.
        {3, Direction::Down, 6},
        // From the title bar down: the button most nearly below its middle.
        {0, Direction::Down, 2},
        {2, Direction::Up, 0},
        // Nothing that way: the focus stays (no wrap-around).
        {1, Direction::Left, pf::FocusNavigation::NONE},
        {0, Direction::Up, pf::FocusNavigation::NONE},
        {6, Direction::Down, pf::FocusNavigation::NONE},
        {3, Direction::Right, pf::FocusNavigation::NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::FocusNavigation::next(SCREEN, c.from, c.direction), c.expected)
            << "from " << c.from << " direction " << static_cast<int>(c.direction);
}

TEST(FocusNavigation, aFocusNotAmongTheTargetsGoesNowhere) {
    EXPECT_EQ(pf::FocusNavigation::next(SCREEN, -1, Direction::Down), pf::FocusNavigation::NONE);
    EXPECT_EQ(pf::FocusNavigation::next(SCREEN, 7, Direction::Up), pf::FocusNavigation::NONE);
}

} // namespace
