/*
 * Drives a focus ring over two buttons the way keys, touches and frames would: move and press act
 * as the keys, hide as the touch, and an ENTER_FRAME event lets the ring notice changes. The first
 * move only shows the ring, later ones shift it, and press triggers the focused button, which the
 * scene counts. Tests that change a button or the walking flag must send a frame before they look
 * at the ring again.
 */
#include "platform/ui/FocusRing.h"

#include "platform/display/Event.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Two 100 × 50 buttons side by side on a 768 × 1024 stage, each counting its triggers, and a ring over
// them that keys walk while `walking` says so.
struct RingScene {
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    pf::Quad leftSkin{100, 50}, rightSkin{100, 50};
    pf::Button left, right;
    int leftPressed = 0, rightPressed = 0;
    bool walking = true;
    pf::Rectangle visible{0, 0, 768, 1024};
    // The ring gets functions, not values, so a test can change visible or walking later and the
    // ring sees it at its next call. It is declared last because its constructor takes the stage
    // and the touches, which must exist by then.
    pf::FocusRing ring{stage, touches, [this] { return visible; }, [this] { return walking; }};

    RingScene() {
        // Tweens::main() is shared by the whole process, so tweens left over from an earlier scene
        // are dropped before this one starts.
        pf::Tweens::main().purge();
        left.setUpSkin(&leftSkin);
        right.setUpSkin(&rightSkin);
        left.setPosition(100, 500);
        right.setPosition(400, 500);
        stage.addChild(&left);
        stage.addChild(&right);
        left.addEventListener(pf::Event::TRIGGERED, [this](pf::Event&) { ++leftPressed; });
        right.addEventListener(pf::Event::TRIGGERED, [this](pf::Event&) { ++rightPressed; });
    }
    void frame() { stage.dispatchEventWith(pf::Event::ENTER_FRAME); }
};

TEST(FocusRing, theFirstKeyShowsTheRingOnTheFirstButtonAndLaterKeysMoveIt) {
    RingScene s;
    EXPECT_FALSE(s.ring.press()) << "no ring yet: Enter is left to what it did before";
    ASSERT_TRUE(s.ring.move(pf::FocusNavigation::Direction::Right));
    EXPECT_EQ(s.ring.focused(), &s.left) << "the first key only shows the ring";
    ASSERT_TRUE(s.ring.move(pf::FocusNavigation::Direction::Right));
    EXPECT_EQ(s.ring.focused(), &s.right);
    ASSERT_TRUE(s.ring.press());
    EXPECT_EQ(s.rightPressed, 1);
    EXPECT_EQ(s.leftPressed, 0);
    // The ring lies around the button with its gap, over everything, and takes no touch.
    const double outer = pf::FocusRing::GAP + 2 * pf::FocusRing::BAND;
    // The left edge lies one gap and two bands outside the button at x = 400, and the width grows
    // by that amount on both sides.
    const pf::Rectangle r = s.ring.ringBounds();
    EXPECT_DOUBLE_EQ(r.x, 400 - outer);
    EXPECT_DOUBLE_EQ(r.width, 100 + 2 * outer);
    EXPECT_EQ(s.stage.getChildIndex(&s.ring), s.stage.numChildren() - 1);
    // The point is one unit inside the ring's left edge and halfway down the button, which spans y
    // from 500 to 550. Getting the stage back shows that the ring lets touches fall through.
    EXPECT_EQ(s.stage.hitTestStage({400 - outer + 1, 525}), &s.stage);
}

TEST(FocusRing, aTouchHidesItAndTheNextKeyFindsItsButtonAgain) {
    RingScene s;
    s.ring.move(pf::FocusNavigation::Direction::Right);
    s.ring.move(pf::FocusNavigation::Direction::Right);
    s.ring.hide();
    EXPECT_FALSE(s.ring.isShown());
    EXPECT_FALSE(s.ring.visible());
    EXPECT_FALSE(s.ring.press());
    EXPECT_EQ(s.rightPressed, 0);
    // Left would lead to the other button if the ring were showing. As it is hidden, this key only
    // brings it back.
    s.ring.move(pf::FocusNavigation::Direction::Left);
    EXPECT_EQ(s.ring.focused(), &s.right) << "the key after a touch shows the ring where it was";
}

TEST(FocusRing, aButtonCoveredDisabledOrGoneIsNotReachedAndTheRingMovesOn) {
    struct Case {
        const char* what;
        void (*change)(RingScene&);
    };
    // The changes are plain function pointers, so their lambdas can capture nothing. The cover is
    // static to be within their reach, and all the cases share it.
    static pf::Quad cover(768, 1024);
    const Case cases[] = {
        {"disabled", [](RingScene& s) { s.right.setEnabled(false); }},
        {"invisible", [](RingScene& s) { s.right.setVisible(false); }},
        {"removed", [](RingScene& s) { s.stage.removeChild(&s.right); }},
        {"off the screen",
         [](RingScene& s) {
             // The left button spans x from 100 to 200 and stays inside this area, while the right
             // one starts at 400, beyond its edge at 300.
             s.visible = {0, 0, 300, 1024};
         }},
        {"covered",
         [](RingScene& s) {
             // Covers x from 350 to 768: the whole right button, from 400 to 500, and nothing of
             // the left one.
             cover.setPosition(350, 0);
             cover.setSize(418, 1024);
             s.stage.addChild(&cover);
         }},
    };
    for (const Case& c : cases) {
        RingScene s;
        s.ring.move(pf::FocusNavigation::Direction::Right);
        s.ring.move(pf::FocusNavigation::Direction::Right);
        ASSERT_EQ(s.ring.focused(), &s.right) << c.what;
        c.change(s);
        s.frame();
        EXPECT_EQ(s.ring.focused(), &s.left) << c.what << ": the ring stays on a button no tap reaches";
        EXPECT_TRUE(s.ring.press()) << c.what;
        EXPECT_EQ(s.leftPressed, 1) << c.what;
        EXPECT_EQ(s.rightPressed, 0) << c.what;
        // The cover outlives the scene, so it is taken off the stage before that stage is
        // destroyed at the end of the pass.
        s.stage.removeChild(&cover);
    }
}

TEST(FocusRing, goesTheMomentKeysNoLongerWalkTheButtons) {
    RingScene s;
    s.ring.move(pf::FocusNavigation::Direction::Down);
    ASSERT_TRUE(s.ring.visible());
    s.walking = false; // a round began
    s.frame();
    EXPECT_FALSE(s.ring.isShown());
    EXPECT_FALSE(s.ring.visible());
}

// The drawers' container takes every finger and hands it on: a button inside it is reached all the same.
TEST(FocusRing, reachesAButtonInsideTheDrawersContainer) {
    RingScene s;
    pf::Drawers drawers;
    pf::Sprite content;
    drawers.setSize(768, 1024);
    s.stage.removeChild(&s.left);
    s.stage.removeChild(&s.right);
    content.addChild(&s.left);
    content.addChild(&s.right);
    drawers.setContent(&content);
    s.stage.addChild(&drawers);
    // The point is the middle of the left button, yet the hit test names the container. A ring
    // that accepted only buttons returned directly by a hit test would find none here.
    ASSERT_EQ(s.stage.hitTestStage({150, 525}), &drawers);
    ASSERT_TRUE(s.ring.move(pf::FocusNavigation::Direction::Down));
    EXPECT_EQ(s.ring.focused(), &s.left);
    EXPECT_TRUE(s.ring.press());
    EXPECT_EQ(s.leftPressed, 1);
}

} // namespace
