/*
 * Checks that the overlay layer stays on top of the pop-ups and outlasts them. A test builds its
 * own LayeredStage, adds the card and the pop-up in the order it needs, steps the shared tweens by
 * one frame where the pop-up's movement matters, and then judges by parent pointers, child order
 * or touch counts. The card and the pop-up both cover the tapped point, so the counts show which
 * of them lies on top.
 */
#include "platform/ui/StageLayers.h"

#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/PopUpManager.h"

#include <gtest/gtest.h>

namespace {

constexpr double FRAME = 1.0 / 60;

// The game beneath, a modal pop-up, and a full-stage overlay card that counts its touches.
struct LayeredStage {
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    pf::Quad game{768, 1024};
    pf::PopUpManager popUps;
    pf::StageLayers layers{popUps};
    pf::Quad popUp{300, 200};
    pf::Quad card{768, 1024};
    int cardTouches = 0, popUpTouches = 0;
    LayeredStage() {
        // pf::Tweens::main() is shared by the whole process, so it is purged here to keep one
        // test's tweens from running on in the next.
        pf::Tweens::main().purge();
        stage.addChild(&game);
        layers.attach(&stage);
        card.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event&) { ++cardTouches; });
        popUp.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event&) { ++popUpTouches; });
    }
    // A tap is two events, began and ended, so one tap adds 2 to the counter of whatever it lands
    // on.
    void tap(double x, double y) {
        touches.began(0, x, y);
        touches.ended(0, x, y);
    }
};

TEST(StageLayers, aPopUpLeavingBeneathAnOverlayLeavesTheOverlayUp) {
    // The video break shown from the second-chance offer, which then slides out beneath it.
    LayeredStage s;
    s.popUps.addPopUp(&s.popUp);
    pf::Tweens::main().advanceTime(FRAME);
    s.layers.overlays().addChild(&s.card);
    s.popUps.removePopUp(&s.popUp);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(s.popUp.parent(), nullptr);
    EXPECT_EQ(s.card.parent(), &s.layers.overlays());
    EXPECT_NE(s.card.stage(), nullptr);
    s.tap(384, 512);
    EXPECT_EQ(s.cardTouches, 2);
}

TEST(StageLayers, anOverlayCoversPopUpsShownAfterIt) {
    LayeredStage s;
    s.layers.overlays().addChild(&s.card);
    s.popUps.addPopUp(&s.popUp); // a message that comes while the card is up
    pf::Tweens::main().advanceTime(FRAME);
    s.tap(384, 512);
    EXPECT_EQ(s.cardTouches, 2);
    EXPECT_EQ(s.popUpTouches, 0);
    EXPECT_EQ(s.stage.getChildIndex(&s.layers.overlays()), s.stage.numChildren() - 1);
    s.layers.overlays().removeChild(&s.card);
    s.tap(384, 512);
    EXPECT_EQ(s.popUpTouches, 2);
}

TEST(StageLayers, detachedTheyLeaveTheStageAndThePopUpsWithThem) {
    LayeredStage s;
    s.popUps.addPopUp(&s.popUp);
    s.popUps.flush();
    s.layers.attach(nullptr);
    EXPECT_EQ(s.stage.numChildren(), 1);
    EXPECT_EQ(s.popUp.stage(), nullptr);
}

} // namespace
