#include "platform/ui/PopUpManager.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr double FRAME = 1.0 / 60;

// A full-stage layer beneath that counts what reaches it, and a 100 × 100 pop-up.
struct PopUpScene {
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    pf::Quad beneath{768, 1024};
    pf::Quad popUp{100, 100};
    pf::PopUpManager manager;
    int beneathTouches = 0, popUpTouches = 0;
    PopUpScene() {
        pf::Tweens::main().purge();
        stage.addChild(&beneath);
        manager.setRoot(&stage);
        beneath.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event&) { ++beneathTouches; });
        popUp.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event&) { ++popUpTouches; });
    }
    void tap(double x, double y) {
        touches.began(0, x, y);
        touches.ended(0, x, y);
    }
};

TEST(PopUpManager, aModalPopUpKeepsEveryTouchFromWhatLiesBeneath) {
    PopUpScene s;
    s.manager.addPopUp(&s.popUp, true, true);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_DOUBLE_EQ(s.popUp.x(), 334); // centred on the stage
    EXPECT_DOUBLE_EQ(s.popUp.y(), 462);
    s.tap(10, 10);
    s.tap(760, 1020);
    EXPECT_EQ(s.beneathTouches, 0);
    s.tap(384, 512);
    EXPECT_EQ(s.popUpTouches, 2);
    s.manager.removePopUp(&s.popUp);
    pf::Tweens::main().advanceTime(FRAME);
    s.tap(10, 10);
    EXPECT_EQ(s.beneathTouches, 2);
}

TEST(PopUpManager, aPopUpThatIsNotModalLetsTouchesBesideItThrough) {
    PopUpScene s;
    s.popUp.setPosition(20, 30);
    s.manager.addPopUp(&s.popUp, false, false);
    s.manager.flush();
    EXPECT_DOUBLE_EQ(s.popUp.x(), 20); // left where it was
    s.tap(500, 500);
    EXPECT_EQ(s.beneathTouches, 2);
    s.tap(50, 50);
    EXPECT_EQ(s.popUpTouches, 2);
    EXPECT_EQ(s.beneathTouches, 2);
}

TEST(PopUpManager, aPopUpMayCloseItselfAndOpenAnotherFromItsOwnButton) {
    PopUpScene s;
    pf::Quad skin(200, 100);
    pf::Button ok;
    ok.setUpSkin(&skin);
    s.manager.addPopUp(&ok);
    s.manager.flush();
    ok.addEventListener(pf::Event::TRIGGERED, [&](pf::Event&) {
        s.manager.removePopUp(&ok);
        s.manager.addPopUp(&s.popUp);
    });
    s.tap(384, 512);
    // The stack answers at once; the layer follows at the next step.
    EXPECT_FALSE(s.manager.isPopUp(&ok));
    EXPECT_EQ(s.manager.topmost(), &s.popUp);
    EXPECT_EQ(ok.parent(), &s.manager.layer());
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(ok.parent(), nullptr);
    EXPECT_EQ(s.popUp.parent(), &s.manager.layer());
    EXPECT_EQ(s.manager.layer().numChildren(), 2); // the new pop-up and its overlay
    EXPECT_EQ(ok.state(), pf::Button::State::Up);
    s.tap(10, 10);
    EXPECT_EQ(s.beneathTouches, 0);
}

TEST(PopUpManager, removeTopmostTakesThemOffFromTheTop) {
    PopUpScene s;
    pf::Quad other(50, 50);
    s.manager.addPopUp(&s.popUp);
    s.manager.addPopUp(&other, false);
    EXPECT_EQ(s.manager.count(), 2);
    EXPECT_TRUE(s.manager.isModal(&s.popUp));
    EXPECT_FALSE(s.manager.isModal(&other));
    EXPECT_EQ(s.manager.removeTopmost(), &other);
    EXPECT_EQ(s.manager.removeTopmost(), &s.popUp);
    EXPECT_EQ(s.manager.removeTopmost(), nullptr);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(s.manager.layer().numChildren(), 0);
}

TEST(PopUpManager, theLayerStaysAboveWhatIsAddedLater) {
    PopUpScene s;
    pf::Quad late(768, 1024);
    s.stage.addChild(&late);
    s.manager.addPopUp(&s.popUp);
    s.manager.flush();
    EXPECT_EQ(s.stage.getChildIndex(&s.manager.layer()), s.stage.numChildren() - 1);
}

TEST(PopUpManager, aPopUpDestroyedWhileUpIsDropped) {
    PopUpScene s;
    auto doomed = std::make_unique<pf::Quad>(100, 100);
    s.manager.addPopUp(doomed.get());
    s.manager.flush();
    EXPECT_EQ(s.manager.count(), 1);
    doomed.reset();
    EXPECT_EQ(s.manager.count(), 0);
    EXPECT_EQ(s.manager.topmost(), nullptr);
    s.manager.flush();
    s.tap(10, 10); // its overlay went with it
    EXPECT_EQ(s.beneathTouches, 2);
}

TEST(PopUpManager, whatOthersPutInTheLayerIsLeftWhereItIs) {
    // A card some service shows in the same layer (the video break once did): pop-ups coming and going
    // must neither take it away nor cover it.
    PopUpScene s;
    pf::Quad card(768, 1024);
    s.manager.addPopUp(&s.popUp);
    s.manager.flush();
    s.manager.layer().addChild(&card);
    pf::Quad second(50, 50);
    s.manager.addPopUp(&second);
    s.manager.removePopUp(&s.popUp);
    pf::Tweens::main().advanceTime(FRAME);
    s.manager.removePopUp(&second);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(card.parent(), &s.manager.layer());
    EXPECT_EQ(s.popUp.parent(), nullptr);
    EXPECT_EQ(second.parent(), nullptr);
    EXPECT_EQ(s.manager.layer().numChildren(), 1); // no overlay of ours stays behind either
    s.manager.addPopUp(&s.popUp);
    s.manager.flush();
    EXPECT_EQ(s.manager.layer().getChildIndex(&card), s.manager.layer().numChildren() - 1);
}

TEST(PopUpManager, aPopUpAddedAgainAndThenRemovedLeavesTheLayer) {
    PopUpScene s;
    s.manager.addPopUp(&s.popUp);
    s.manager.flush();
    s.manager.addPopUp(&s.popUp, false); // to the top again, now without its overlay
    s.manager.flush();
    EXPECT_EQ(s.manager.layer().numChildren(), 1);
    s.manager.removePopUp(&s.popUp);
    s.manager.flush();
    EXPECT_EQ(s.popUp.parent(), nullptr);
    EXPECT_EQ(s.manager.layer().numChildren(), 0);

    // Taken off and put back before the layer followed (a message replaced as it leaves), then taken off
    // again: it still goes.
    s.manager.addPopUp(&s.popUp);
    s.manager.flush();
    s.manager.removePopUp(&s.popUp);
    s.manager.addPopUp(&s.popUp);
    s.manager.removePopUp(&s.popUp);
    s.manager.flush();
    EXPECT_EQ(s.popUp.parent(), nullptr);
    EXPECT_EQ(s.manager.layer().numChildren(), 0);
}

} // namespace
