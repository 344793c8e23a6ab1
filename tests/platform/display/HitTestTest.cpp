#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

constexpr double PI = std::numbers::pi;

// stage → outer (moved, turned a quarter, doubled) → inner (moved, halved, pivot) → quad 10×10.
struct NestedScene {
    pf::Stage stage{768, 1024};
    pf::Sprite outer, inner;
    pf::Quad quad{10, 10};
    NestedScene() {
        outer.setPosition(100, 100);
        outer.setRotation(PI / 2);
        outer.setScale(2);
        inner.setPosition(20, 0);
        inner.setScale(0.5);
        inner.setPivot(4, 4);
        stage.addChild(&outer);
        outer.addChild(&inner);
        inner.addChild(&quad);
    }
};

TEST(HitTest, findsTheQuadThroughTurnedAndScaledContainers) {
    NestedScene s;
    // The quad's local (5, 5): in inner (5,5) → outer ((5−4)·0.5 + 20, (5−4)·0.5) = (20.5, 0.5)
    // → stage: turned a quarter clockwise and doubled: (100 − 2·0.5, 100 + 2·20.5) = (99, 141).
    pf::Point p = s.quad.localToGlobal({5, 5});
    EXPECT_NEAR(p.x, 99, 1e-9);
    EXPECT_NEAR(p.y, 141, 1e-9);
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &s.quad);
    pf::Point back = s.quad.globalToLocal({99, 141});
    EXPECT_NEAR(back.x, 5, 1e-9);
    EXPECT_NEAR(back.y, 5, 1e-9);
    // Just outside the quad's far corner: the stage answers.
    pf::Point outside = s.quad.localToGlobal({10.5, 5});
    EXPECT_EQ(s.stage.hitTestStage(outside), &s.stage);
}

TEST(HitTest, respectsVisibleTouchableAndOrder) {
    NestedScene s;
    pf::Quad top(1000, 1000);
    s.stage.addChild(&top);
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &top);
    top.setTouchable(false);
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &s.quad);
    s.inner.setVisible(false);
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &s.stage);
    s.inner.setVisible(true);
    s.outer.setTouchable(false); // a container that takes no touches hides its children too
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &s.stage);
}

TEST(HitTest, aChildScaledToNothingIsNeverHit) {
    NestedScene s;
    s.outer.setScaleX(0);
    EXPECT_EQ(s.stage.hitTestStage({99, 141}), &s.stage);
    EXPECT_EQ(s.stage.hitTestStage({700, 900}), &s.stage);
}

TEST(HitTest, boundsAndPointConversionBetweenAnyTwoObjects) {
    NestedScene s;
    pf::Rectangle b = s.quad.getBounds(&s.stage);
    EXPECT_NEAR(b.x, 100 - 2 * 3, 1e-9); // quad x 0..10 → outer y −2..3 → stage x 94..104
    EXPECT_NEAR(b.width, 10, 1e-9);
    EXPECT_NEAR(b.y, 100 + 2 * 18, 1e-9);
    pf::Sprite other;
    other.setPosition(50, 50);
    s.stage.addChild(&other);
    pf::Point q = s.quad.localTo(&other, {5, 5});
    EXPECT_NEAR(q.x, 49, 1e-9);
    EXPECT_NEAR(q.y, 91, 1e-9);
}

TEST(HitTest, concaveShapesAreHitOnlyInside) {
    pf::Stage stage(768, 1024);
    pf::Shape shape;
    // A "U": the notch between x 30..70 above y 60 is outside.
    shape.fillPolygon({{0, 0}, {30, 0}, {30, 60}, {70, 60}, {70, 0}, {100, 0}, {100, 100}, {0, 100}},
                      0xFFFFFF);
    stage.addChild(&shape);
    EXPECT_EQ(stage.hitTestStage({15, 20}), &shape);
    EXPECT_EQ(stage.hitTestStage({50, 80}), &shape);
    EXPECT_EQ(stage.hitTestStage({50, 30}), &stage);
}

TEST(Touches, bubbleToParentsAndStayWithTheirTarget) {
    NestedScene s;
    pf::TouchProcessor touches(s.stage);
    std::vector<pf::TouchPhase> onQuad, onOuter;
    s.quad.addEventListener(pf::TouchEvent::TOUCH, [&](pf::Event& e) {
        onQuad.push_back(static_cast<pf::TouchEvent&>(e).touches().front().phase);
    });
    s.outer.addEventListener(pf::TouchEvent::TOUCH, [&](pf::Event& e) {
        onOuter.push_back(static_cast<pf::TouchEvent&>(e).touches().front().phase);
    });
    touches.began(0, 99, 141);
    touches.moved(0, 500, 500); // far away: the move still goes to the quad
    touches.ended(0, 500, 500);
    const std::vector<pf::TouchPhase> all{pf::TouchPhase::Began, pf::TouchPhase::Moved,
                                          pf::TouchPhase::Ended};
    EXPECT_EQ(onQuad, all);
    EXPECT_EQ(onOuter, all);
    // An end without a beginning, and a second finger, are handled on their own.
    touches.ended(7, 99, 141);
    touches.began(1, 99, 141);
    touches.began(2, 5, 5);
    EXPECT_EQ(touches.activeCount(), 2);
    touches.cancelAll();
    EXPECT_EQ(touches.activeCount(), 0);
    EXPECT_EQ(onQuad.back(), pf::TouchPhase::Ended);
}

} // namespace
