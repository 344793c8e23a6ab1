/*
 * Checks layout groups by putting plain quads in them and comparing the resulting coordinates with
 * numbers worked out by hand. A test usually adds the children, gives the group an anchor or list
 * layout, then brings the placing about through setSize, relayout or validate before it reads a
 * position. Sizes are small round numbers, so the expected values follow from simple sums.
 */
#include "platform/ui/LayoutGroup.h"
#include "platform/display/Quad.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ListLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A row names just the anchors it is about; the others keep their default values.
struct AnchorCase {
    const char* name;
    pf::Anchors anchors;
    double x, y; // the child's top-left corner in a 400 × 300 group; the child is 50 × 20
};

TEST(LayoutGroup, anchorsPlaceChildrenRelativeToTheGroupsBox) {
    // Right 10 gives 400 - 50 - 10 = 340 and bottom 5 gives 300 - 20 - 5 = 275. Centring gives
    // (400 - 50) / 2 = 175 and (300 - 20) / 2 = 140, to which offsets are added: 175 + 15 = 190,
    // 140 - 10 = 130. An axis without an anchor stays at 0 here.
    const std::vector<AnchorCase> cases = {
        {"left, top", {.left = 10, .top = 5}, 10, 5},
        {"right, bottom", {.right = 10, .bottom = 5}, 340, 275},
        {"centred", {.centerX = 0, .centerY = 0}, 175, 140},
        {"centred with offsets", {.centerX = 15, .centerY = -10}, 190, 130},
        {"left wins over right", {.left = 7, .right = 10}, 7, 0},
        {"only one axis anchored", {.right = 0}, 350, 0},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        pf::LayoutGroup group;
        pf::Quad child(50, 20);
        group.addChild(&child);
        group.emplaceLayout<pf::AnchorLayout>().setAnchors(&child, c.anchors);
        // Giving the size is enough to place the child: the bounds are read straight after, with
        // no validate or relayout between.
        group.setSize(400, 300);
        const pf::Rectangle b = child.getBounds(&group);
        EXPECT_DOUBLE_EQ(b.x, c.x);
        EXPECT_DOUBLE_EQ(b.y, c.y);
    }
}

TEST(LayoutGroup, placesByBoundsSoPivotsAndScaleCount) {
    pf::LayoutGroup group;
    pf::Quad child(50, 20);
    child.setPivot(25, 10);
    child.setScale(2); // 100 × 40, its origin at its centre
    group.addChild(&child);
    group.emplaceLayout<pf::AnchorLayout>().setAnchors(&child, {.right = 0, .top = 0});
    group.setSize(400, 300);
    // The scaled pivot is 50 across and 20 down. The right edge at 400 puts the left edge at 300,
    // so the origin lies at 300 + 50 = 350, and at 0 + 20 = 20 down.
    EXPECT_DOUBLE_EQ(child.x(), 350);
    EXPECT_DOUBLE_EQ(child.y(), 20);
}

TEST(LayoutGroup, isLaidOutAgainWhenItsSizeOrChildrenChange) {
    pf::LayoutGroup group;
    pf::Quad a(50, 20), b(10, 10);
    group.addChild(&a);
    auto& layout = group.emplaceLayout<pf::AnchorLayout>();
    layout.setAnchors(&a, {.right = 0, .bottom = 0});
    // Anchors may be set for a quad that is not yet a child; they take effect once it is added.
    layout.setAnchors(&b, {.centerX = 0, .centerY = 0});
    group.setSize(400, 300);
    EXPECT_DOUBLE_EQ(a.x(), 350);
    group.setSize(500, 200);
    EXPECT_DOUBLE_EQ(a.x(), 450);
    EXPECT_DOUBLE_EQ(a.y(), 180);
    group.addChild(&b);
    // Adding a child leaves the layout pending, and validate returns true when it had work to do.
    // b then lands at (500 - 10) / 2 = 245 and (200 - 10) / 2 = 95.
    EXPECT_TRUE(group.validate());
    EXPECT_DOUBLE_EQ(b.x(), 245);
    EXPECT_DOUBLE_EQ(b.y(), 95);
    EXPECT_FALSE(group.validate()); // nothing changed since
    // A child that changed size is placed again on request.
    a.setSize(100, 20);
    group.relayout();
    // 500 - 100 = 400, from the child's new width.
    EXPECT_DOUBLE_EQ(a.x(), 400);
}

TEST(LayoutGroup, boundsAreItsOwnBoxWhenSized) {
    pf::LayoutGroup group;
    pf::Quad child(50, 20);
    child.setPosition(10, 10);
    group.addChild(&child);
    // Without a size of its own the group is as wide as its content: 50, not 60, since the child's
    // offset of 10 is not counted.
    EXPECT_DOUBLE_EQ(group.width(), 50);
    group.setSize(400, 300);
    group.setPosition(5, 0);
    EXPECT_DOUBLE_EQ(group.width(), 400);
    EXPECT_DOUBLE_EQ(group.getBounds(nullptr).x, 5);
}

TEST(ListLayout, verticalRowsFollowOneAnotherWithGapAndPadding) {
    pf::LayoutGroup group;
    pf::Quad a(100, 20), b(80, 30), hidden(100, 500), c(60, 40);
    for (pf::Quad* q : {&a, &b, &hidden, &c})
        group.addChild(q);
    hidden.setVisible(false);
    auto& list = group.emplaceLayout<pf::ListLayout>(pf::ListLayout::Direction::Vertical, 5);
    list.setPadding({.top = 10, .left = 3});
    group.relayout();
    EXPECT_DOUBLE_EQ(a.y(), 10);
    // 10 of padding + 20 for a + 5 of gap = 35; then 35 + 30 + 5 = 70 for c.
    EXPECT_DOUBLE_EQ(b.y(), 35);
    EXPECT_DOUBLE_EQ(c.y(), 70); // the hidden row takes no room
    for (pf::Quad* q : {&a, &b, &c})
        EXPECT_DOUBLE_EQ(q->x(), 3);
    list.setAlign(pf::ListLayout::Align::End);
    group.setSize(200, 400); // rows flush with the right edge
    // 200 - 100 = 100 for a and 200 - 60 = 140 for c; the left padding of 3 does not shift rows
    // aligned to the end.
    EXPECT_DOUBLE_EQ(a.x(), 100);
    EXPECT_DOUBLE_EQ(c.x(), 140);
}

TEST(ListLayout, horizontalRowCentresItsItemsAcross) {
    pf::LayoutGroup row;
    pf::Quad a(120, 120), b(100, 100), c(120, 80);
    for (pf::Quad* q : {&a, &b, &c})
        row.addChild(q);
    auto& list = row.emplaceLayout<pf::ListLayout>(pf::ListLayout::Direction::Horizontal, 66);
    list.setAlign(pf::ListLayout::Align::Center);
    row.relayout();
    EXPECT_DOUBLE_EQ(a.x(), 0);
    // 120 + 66 = 186, then 186 + 100 + 66 = 352, and c ends at 352 + 120 = 472. Across, the
    // tallest item sets 120, so b sits at (120 - 100) / 2 = 10 and c at (120 - 80) / 2 = 20.
    EXPECT_DOUBLE_EQ(b.x(), 186);
    EXPECT_DOUBLE_EQ(c.x(), 352);
    EXPECT_DOUBLE_EQ(b.y(), 10);
    EXPECT_DOUBLE_EQ(c.y(), 20);
    EXPECT_DOUBLE_EQ(row.width(), 472);
}

TEST(LayoutGroup, nestedGroupsSettleBeforeTheirParentPlacesThem) {
    pf::LayoutGroup outer, inner;
    pf::Quad a(40, 10), b(40, 10);
    inner.addChild(&a);
    inner.emplaceLayout<pf::ListLayout>(pf::ListLayout::Direction::Horizontal, 20);
    outer.addChild(&inner);
    outer.emplaceLayout<pf::AnchorLayout>().setAnchors(&inner, {.right = 0});
    outer.setSize(300, 100);
    EXPECT_DOUBLE_EQ(inner.x(), 260);
    inner.addChild(&b); // the row grows to 100 wide: the parent places it again
    // Validating the outer group must settle the inner one first, because its new width of 40 + 20
    // + 40 = 100 decides its place: 300 - 100 = 200 instead of 300 - 40 = 260.
    EXPECT_TRUE(outer.validate());
    EXPECT_DOUBLE_EQ(b.x(), 60);
    EXPECT_DOUBLE_EQ(inner.x(), 200);
}

} // namespace
