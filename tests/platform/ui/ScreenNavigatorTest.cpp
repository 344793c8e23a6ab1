#include "platform/ui/ScreenNavigator.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Nav = pf::ScreenNavigator;
constexpr double FRAME = 1.0 / 60;

// Advances in whole frames: run(0.15) makes 9 steps. The small slack keeps rounding in the summed
// time from adding one frame more.
void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += FRAME)
        pf::Tweens::main().advanceTime(FRAME);
}

struct NavScene {
    pf::Stage stage{768, 1024};
    Nav nav;
    pf::Quad a{768, 1024}, b{768, 1024}, c{768, 1024};
    std::vector<std::string> log;
    NavScene() {
        // The tween clock is shared between tests, so whatever an earlier one left running is
        // dropped first.
        pf::Tweens::main().purge();
        nav.setSize(768, 1024);
        stage.addChild(&nav);
        for (auto [id, q] : {std::pair{"a", &a}, {"b", &b}, {"c", &c}}) {
            nav.addScreen(id, q);
            // A string of its own for each listener to copy, as the listeners run long after this
            // loop has ended.
            const std::string name = id;
            for (const char* ev : {Nav::TRANSITION_OUT_START, Nav::TRANSITION_OUT_COMPLETE,
                                   Nav::TRANSITION_IN_START, Nav::TRANSITION_IN_COMPLETE})
                q->addEventListener(ev, [this, name](pf::Event& e) { log.push_back(name + ":" + e.type()); });
        }
        // Shows a at once and then forgets the events this caused, so a test's log holds its own
        // transitions alone.
        nav.showScreen("a", Nav::Transition::None);
        nav.flush();
        log.clear();
    }
};

TEST(ScreenNavigator, flipSqueezesTheOldScreenAboutItsCentreThenOpensTheNewOne) {
    NavScene s;
    s.nav.showScreen("b");
    EXPECT_EQ(s.nav.activeScreenId(), "a"); // queued until the next step
    run(0.15);
    EXPECT_EQ(s.nav.activeScreenId(), "b");
    EXPECT_GT(s.a.scaleX(), 0.0);
    EXPECT_LT(s.a.scaleX(), 1.0);
    // The screen narrows about the centre line x = 384.
    EXPECT_LT(s.a.x(), 384);
    EXPECT_GT(s.a.x() + 768 * s.a.scaleX(), 384);
    EXPECT_NE(s.stage.hitTestStage({384, 512}), &s.a) << "a turning screen takes no touch";
    EXPECT_EQ(s.b.parent(), nullptr);
    run(0.2);
    EXPECT_EQ(s.a.parent(), nullptr);
    EXPECT_EQ(s.b.parent(), &s.nav);
    EXPECT_LT(s.b.scaleX(), 1.0);
    EXPECT_LT(s.b.x(), 384);
    EXPECT_GT(s.b.x() + 768 * s.b.scaleX(), 384);
    EXPECT_NE(s.stage.hitTestStage({384, 512}), &s.b);
    run(0.3);
    EXPECT_FALSE(s.nav.isTransitioning());
    EXPECT_DOUBLE_EQ(s.b.scaleX(), 1);
    EXPECT_DOUBLE_EQ(s.b.x(), 0);
    EXPECT_TRUE(s.b.touchable());
    EXPECT_EQ(s.stage.hitTestStage({384, 512}), &s.b);
    EXPECT_TRUE(s.b.visible());
    // The old screen left the navigator with its own look given back.
    EXPECT_EQ(s.a.parent(), nullptr);
    EXPECT_DOUBLE_EQ(s.a.scaleX(), 1);
    EXPECT_DOUBLE_EQ(s.a.x(), 0);
    EXPECT_TRUE(s.a.touchable());
    EXPECT_EQ(s.log, (std::vector<std::string>{"a:transitionOutStart", "a:transitionOutComplete",
                                               "b:transitionInStart", "b:transitionInComplete"}));
}

// A screen that takes no touches for a while of its own (a wheel while it spins) and takes them again
// during a flip keeps what it last said, whichever half of the flip that falls in.
TEST(ScreenNavigator, aScreensOwnTouchableFlagChangedDuringAFlipHolds) {
    for (const double at : {0.1, 0.4}) {
        SCOPED_TRACE(at);
        NavScene s;
        s.a.setTouchable(false);
        s.nav.showScreen("b");
        run(at);
        s.a.setTouchable(true);
        s.b.setTouchable(false);
        run(0.7);
        EXPECT_FALSE(s.nav.isTransitioning());
        EXPECT_TRUE(s.a.touchable());
        EXPECT_FALSE(s.b.touchable());
        s.b.setTouchable(true);
        s.nav.showScreen("a");
        run(0.7);
        EXPECT_EQ(s.stage.hitTestStage({384, 512}), &s.a);
    }
}

// Which way the card turns shows in perspective: the half of it nearer the eye is the wider one. Towards
// the left the old card's right edge comes nearer (it reaches further right of the centre line than its
// left edge reaches left), and past edge-on the new card's left edge is the nearer; towards the right the
// other way round.
TEST(ScreenNavigator, theFlipTurnsTheWayItIsAsked) {
    struct Case {
        Nav::Transition transition;
        double outgoingNear; // +1: the right half is the wider one
    };
    for (const Case c : {Case{Nav::Transition::Flip, 1}, Case{Nav::Transition::FlipRight, -1}}) {
        SCOPED_TRACE(c.outgoingNear);
        NavScene s;
        s.nav.showScreen("b", c.transition);
        run(0.2);
        ASSERT_EQ(s.b.parent(), nullptr) << "the old screen still turns";
        const double leftHalf = 384 - s.a.x(), rightHalf = s.a.x() + 768 * s.a.scaleX() - 384;
        EXPECT_GT((rightHalf - leftHalf) * c.outgoingNear, 1) << leftHalf << " | " << rightHalf;
        run(0.2);
        ASSERT_EQ(s.b.parent(), &s.nav) << "the new screen turns in";
        const double newLeft = 384 - s.b.x(), newRight = s.b.x() + 768 * s.b.scaleX() - 384;
        EXPECT_GT((newLeft - newRight) * c.outgoingNear, 1) << newLeft << " | " << newRight;
        run(0.5);
        EXPECT_DOUBLE_EQ(s.b.scaleX(), 1);
        EXPECT_DOUBLE_EQ(s.b.x(), 0);
    }
}

TEST(ScreenNavigator, plainSwitchIsDoneAtTheNextStep) {
    NavScene s;
    int changes = 0;
    s.nav.addEventListener(pf::Event::CHANGE, [&](pf::Event&) { ++changes; });
    s.nav.showScreen("b", Nav::Transition::None);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(s.b.parent(), &s.nav);
    EXPECT_EQ(s.a.parent(), nullptr);
    EXPECT_EQ(s.nav.numChildren(), 1);
    // One switch gives one change event, and asking for the screen already shown adds none.
    EXPECT_EQ(changes, 1);
    s.nav.showScreen("b", Nav::Transition::None); // already shown: nothing happens
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_EQ(changes, 1);
}

TEST(ScreenNavigator, aScreenMayLeaveFromItsOwnButton) {
    NavScene s;
    pf::TouchProcessor touches(s.stage);
    pf::Sprite screen;
    pf::Quad skin(100, 100);
    pf::Button leave;
    leave.setUpSkin(&skin);
    screen.addChild(&leave);
    s.nav.addScreen("menu", &screen);
    s.nav.showScreen("menu", Nav::Transition::None);
    s.nav.flush();
    // The listener runs while the touch is still being handled. Since the request is only queued,
    // the button and its screen stay in place until that is over.
    leave.addEventListener(pf::Event::TRIGGERED, [&](pf::Event&) { s.nav.showScreen("b"); });
    touches.began(0, 50, 50);
    touches.ended(0, 50, 50);
    EXPECT_EQ(screen.parent(), &s.nav); // still there until the step
    run(0.7);
    EXPECT_EQ(screen.parent(), nullptr);
    EXPECT_EQ(s.nav.activeScreen(), &s.b);
    EXPECT_DOUBLE_EQ(s.b.scaleX(), 1);
}

TEST(ScreenNavigator, aRequestDuringAFlipCutsItShort) {
    NavScene s;
    s.nav.showScreen("b");
    // Stops while a is being squeezed and before b has joined the navigator.
    run(0.1);
    s.nav.showScreen("c", Nav::Transition::None);
    pf::Tweens::main().advanceTime(FRAME);
    EXPECT_FALSE(s.nav.isTransitioning());
    EXPECT_EQ(s.nav.numChildren(), 1);
    EXPECT_EQ(s.c.parent(), &s.nav);
    // Cutting a flip short must give every screen its scale, position and touches back, including
    // the one caught halfway, or it would come back distorted or dead to touches.
    for (pf::Quad* q : {&s.a, &s.b, &s.c}) {
        EXPECT_DOUBLE_EQ(q->scaleX(), 1);
        EXPECT_DOUBLE_EQ(q->x(), 0);
        EXPECT_TRUE(q->touchable());
    }
    run(1); // nothing left running moves anything
    EXPECT_DOUBLE_EQ(s.c.scaleX(), 1);
}

TEST(ScreenNavigator, pushAndPopGoBackThroughTheStack) {
    NavScene s;
    s.nav.pushScreen("b", Nav::Transition::None);
    s.nav.pushScreen("c", Nav::Transition::None);
    // One flush carries out both queued pushes, in order.
    s.nav.flush();
    EXPECT_EQ(s.nav.activeScreen(), &s.c);
    EXPECT_EQ(s.nav.stack(), (std::vector<std::string>{"a", "b", "c"}));
    s.nav.popScreen(Nav::Transition::None);
    s.nav.flush();
    EXPECT_EQ(s.nav.activeScreen(), &s.b);
    // Showing turns the stack from a, b into a, c, so the pop that follows leads to a. Had c been
    // pushed instead, it would lead back to b.
    s.nav.showScreen("c", Nav::Transition::None); // replaces the top
    s.nav.popScreen(Nav::Transition::None);
    s.nav.flush();
    EXPECT_EQ(s.nav.activeScreen(), &s.a);
    EXPECT_EQ(s.nav.numChildren(), 1);
    // An id that was never added leaves the active screen as it is.
    s.nav.showScreen("nowhere");
    s.nav.flush();
    EXPECT_EQ(s.nav.activeScreen(), &s.a);
}

} // namespace
