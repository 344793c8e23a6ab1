/*
 * Plays finger drags and taps on a pair of side drawers lying over a content sprite, and checks
 * which drawer ends up open and what the content gets to see. DrawerScene counts the touches and
 * claims that reach the content and the opened and closed notices. Slides run on the shared tween
 * list, which moves only when run() advances it, so tests call run(0.5) after a release or an
 * openDrawer() before they check resting positions. isOpen() can be checked sooner, as it changes
 * when a slide is started.
 */
#include "platform/ui/Drawers.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchClaim.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Side = pf::Drawers::Side;
constexpr double FRAME = 1.0 / 60;

void run(double seconds) {
    // Adding up 1/60 is inexact, so the small margin keeps a sum just short of the goal from
    // costing an extra frame: run(0.5) makes 30 steps.
    for (double t = 0; t < seconds - 1e-9; t += FRAME)
        pf::Tweens::main().advanceTime(FRAME);
}

// A full-stage content, a 300-wide left and a 350-wide right drawer; 100 points to the inch, so the
// minimum drag of 0.04 inches is 4 points.
struct DrawerScene {
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    pf::Drawers drawers;
    pf::Sprite content;
    pf::Quad back{768, 1024};
    pf::Quad left{300, 1024}, right{350, 1024};
    int contentTouches = 0, claims = 0, opened = 0, closed = 0;
    DrawerScene() {
        // Slides left over from an earlier test would otherwise go on when run() advances the
        // shared list.
        pf::Tweens::main().purge();
        content.addChild(&back);
        drawers.setSize(768, 1024);
        drawers.setPointsPerInch(100);
        drawers.setContent(&content);
        drawers.setLeftDrawer(&left);
        drawers.setRightDrawer(&right);
        stage.addChild(&drawers);
        // Touches on back, the content's child, arrive here by bubbling.
        content.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event&) { ++contentTouches; });
        content.addEventListener(pf::TouchClaim::TOUCH_CLAIMED, [this](pf::Event&) { ++claims; });
        drawers.addEventListener(pf::Drawers::OPENED, [this](pf::Event&) { ++opened; });
        drawers.addEventListener(pf::Drawers::CLOSED, [this](pf::Event&) { ++closed; });
    }
    // Down at (x, y), sideways by `first`, then by `more`, and up.
    void drag(double x, double y, double first, double more) {
        touches.began(0, x, y);
        // The first move is there to get the drag recognised, and the drawer follows from that
        // point on. Its travel is therefore `more` alone: with 5 and 200 the drawer comes out by
        // 200, not 205.
        touches.moved(0, x + first, y);
        touches.moved(0, x + first + more, y);
        touches.ended(0, x + first + more, y);
    }
};

struct DragCase {
    const char* name;
    double first, more;
    bool leftOpen, rightOpen;
};

TEST(Drawers, aSidewaysDragPastTheMinimumOpensTheDrawerOnThatSide) {
    const std::vector<DragCase> cases = {
        {"right past the minimum", 5, 200, true, false},
        {"left past the minimum", -5, -200, false, true},
        {"exactly the minimum", 4, 200, true, false},
        {"short of the minimum, then up", 3, 0, false, false},
        {"past the minimum but let go before half way", 5, 100, false, false},
    };
    // Half way is 150 points for the left drawer and 175 for the right one, so a further 200 opens
    // either and 100 falls back.
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawerScene s;
        // The leftward drag ends at x = 100 - 5 - 200 = -105, outside the stage; the finger is
        // still followed there.
        s.drag(100, 300, c.first, c.more);
        run(0.5);
        EXPECT_EQ(s.drawers.isOpen(Side::Left), c.leftOpen);
        EXPECT_EQ(s.drawers.isOpen(Side::Right), c.rightOpen);
        EXPECT_EQ(s.opened, c.leftOpen || c.rightOpen ? 1 : 0);
        if (c.leftOpen) {
            EXPECT_DOUBLE_EQ(s.left.x(), 0);
        }
        if (c.rightOpen) {
            EXPECT_DOUBLE_EQ(s.right.x(), 768 - 350);
        }
        if (!c.leftOpen && !c.rightOpen) {
            // A shut drawer is hidden as well as moved out, and so is the overlay.
            EXPECT_FALSE(s.left.visible());
            EXPECT_FALSE(s.right.visible());
            EXPECT_FALSE(s.drawers.overlay().visible());
        }
    }
}

TEST(Drawers, theDrawerFollowsTheFingerFromWhereTheDragWasRecognised) {
    DrawerScene s;
    s.touches.began(0, 100, 300);
    s.touches.moved(0, 110, 300); // recognised here; the drawer starts from 0
    EXPECT_DOUBLE_EQ(s.left.x(), -300);
    EXPECT_TRUE(s.left.visible());
    EXPECT_DOUBLE_EQ(s.drawers.overlay().alpha(), 0);
    s.touches.moved(0, 185, 300);
    // The finger has gone 185 - 110 = 75 points since recognition: -300 + 75 = -225, and 75 of 300
    // is a progress of 0.25.
    EXPECT_DOUBLE_EQ(s.left.x(), -225);
    EXPECT_DOUBLE_EQ(s.drawers.progress(), 0.25);
    EXPECT_NEAR(s.drawers.overlay().alpha(), pf::Drawers::OVERLAY_ALPHA * 0.25, 1e-9);
    s.touches.moved(0, 900, 300);
    EXPECT_DOUBLE_EQ(s.left.x(), 0); // never further out than the drawer is wide
}

TEST(Drawers, theContentGetsNothingMoreOnceTheDrawerClaimedTheFinger) {
    DrawerScene s;
    s.touches.began(0, 100, 300);
    s.touches.moved(0, 102, 300);
    // The press and a move of 2 points, still under the minimum of 4.
    EXPECT_EQ(s.contentTouches, 2);
    s.touches.moved(0, 106, 300); // the content sees the move that crosses the line, then no more
    EXPECT_EQ(s.contentTouches, 3);
    // The claim is announced to the content once, so that whatever holds the finger there can let
    // go.
    EXPECT_EQ(s.claims, 1);
    s.touches.moved(0, 300, 300);
    s.touches.ended(0, 300, 300);
    EXPECT_EQ(s.contentTouches, 3);
    EXPECT_EQ(s.claims, 1);
}

TEST(Drawers, aPressedButtonInTheContentIsLetGoWithoutTriggering) {
    DrawerScene s;
    pf::Quad skin(200, 200);
    pf::Button button;
    button.setUpSkin(&skin);
    button.setPosition(50, 200);
    s.content.addChild(&button);
    int triggered = 0;
    button.addEventListener(pf::Event::TRIGGERED, [&](pf::Event&) { ++triggered; });
    s.touches.began(0, 100, 300);
    EXPECT_EQ(button.state(), pf::Button::State::Down);
    // 10 points is past the minimum, so the drawer claims the finger and the button comes up while
    // still under it.
    s.touches.moved(0, 110, 300);
    EXPECT_EQ(button.state(), pf::Button::State::Up);
    s.touches.moved(0, 120, 300);
    s.touches.ended(0, 120, 300); // still over the button, but the finger is the drawer's
    EXPECT_EQ(triggered, 0);
    // Once the drawer has slid back, taps that are not drags reach it again.
    run(0.5);
    // A new finger that moves 1 point stays under the minimum, so this is a tap and not a drag.
    s.touches.began(1, 100, 300);
    s.touches.ended(1, 101, 300);
    EXPECT_EQ(triggered, 1);
}

TEST(Drawers, dragsThatCrossTheLineAtOrBelowTouchAreaYStayWithTheContent) {
    struct Case {
        double y;
        bool opens;
    };
    for (const Case c : {Case{499, true}, Case{500, false}, Case{700, false}}) {
        SCOPED_TRACE(c.y);
        DrawerScene s;
        s.drawers.setTouchAreaY(500);
        s.drag(100, c.y, 5, 250);
        run(0.5);
        EXPECT_EQ(s.drawers.isOpen(Side::Left), c.opens);
        // A drag that opens leaves the content the press and the crossing move. Otherwise it gets
        // all four calls that drag() makes.
        EXPECT_EQ(s.contentTouches, c.opens ? 2 : 4);
        EXPECT_EQ(s.claims, c.opens ? 1 : 0);
    }
}

TEST(Drawers, aFingerLeftToTheStartAreaNeverBecomesADrawerDrag) {
    DrawerScene s;
    s.drawers.setTouchAreaY(500);
    s.touches.began(0, 100, 600);
    // The decision falls here, once for the whole touch: the finger goes to the content and stays
    // there even after it rises above the line.
    s.touches.moved(0, 110, 600); // crosses the threshold below the line
    s.touches.moved(0, 200, 300); // then comes up, far past it
    s.touches.moved(0, 400, 300);
    s.touches.ended(0, 400, 300);
    run(0.5);
    EXPECT_FALSE(s.drawers.isAnyOpen());
    // Every one of the five calls above reached the content.
    EXPECT_EQ(s.contentTouches, 5);
}

TEST(Drawers, noDragOpensADrawerWhenDraggingIsOff) {
    DrawerScene s;
    s.drawers.setOpenByDrag(false);
    s.drag(100, 300, 5, 300);
    run(0.5);
    EXPECT_FALSE(s.drawers.isAnyOpen());
    EXPECT_EQ(s.contentTouches, 4);
}

TEST(Drawers, openedByCodeAndClosedByATapOnTheOverlay) {
    DrawerScene s;
    s.drawers.openDrawer(Side::Right);
    // True before any time has passed, as the state tells where the drawer is going and not where
    // it is.
    EXPECT_TRUE(s.drawers.isOpen(Side::Right));
    run(0.5);
    EXPECT_EQ(s.opened, 1);
    EXPECT_DOUBLE_EQ(s.right.x(), 418);
    EXPECT_NEAR(s.drawers.overlay().alpha(), pf::Drawers::OVERLAY_ALPHA, 1e-9);
    // The open right drawer begins at x 418, so 100 is beside it.
    s.touches.began(0, 100, 300); // on the overlay, not the content
    s.touches.ended(0, 100, 300);
    EXPECT_EQ(s.contentTouches, 0);
    // The tap closes the drawer on release; the slide itself still has to run.
    EXPECT_FALSE(s.drawers.isOpen(Side::Right));
    run(0.5);
    EXPECT_EQ(s.closed, 1);
    EXPECT_FALSE(s.right.visible());
    EXPECT_FALSE(s.drawers.overlay().visible());
    // With the drawer gone the content is reached again.
    s.touches.began(0, 100, 300);
    s.touches.ended(0, 100, 300);
    EXPECT_EQ(s.contentTouches, 2);
}

TEST(Drawers, anOpenDrawerClosesWhenDraggedBack) {
    DrawerScene s;
    s.drawers.openDrawer(Side::Left);
    run(0.5);
    // Starts on the open drawer, which covers x 0 to 300, and pushes it back 200 of its 300
    // points, past half way.
    s.drag(250, 300, -5, -200);
    run(0.5);
    EXPECT_FALSE(s.drawers.isAnyOpen());
    EXPECT_EQ(s.closed, 1);
    EXPECT_FALSE(s.left.visible());
}

TEST(Drawers, aDrawerDraggedPartWayShutSpringsBackWithoutNewNotices) {
    DrawerScene s;
    s.drawers.openDrawer(Side::Left);
    run(0.5);
    s.drawers.openDrawer(Side::Left); // already open
    run(0.5);
    s.drag(250, 300, -5, -50); // a sixth of the way, then let go
    run(0.5);
    EXPECT_TRUE(s.drawers.isOpen(Side::Left));
    EXPECT_DOUBLE_EQ(s.left.x(), 0);
    // Neither the repeated openDrawer() nor the spring back counts as opening, so there is one
    // notice from the first time.
    EXPECT_EQ(s.opened, 1);
    EXPECT_EQ(s.closed, 0);
}

TEST(Drawers, aFingersObjectDestroyedWhileDownGetsNothingMore) {
    DrawerScene s;
    // Held by a unique_ptr so that it can be destroyed in the middle of the touch.
    auto doomed = std::make_unique<pf::Quad>(100, 100);
    s.content.addChild(doomed.get());
    int doomedTouches = 0;
    doomed->addEventListener(pf::TouchEvent::TOUCH, [&](pf::Event&) { ++doomedTouches; });
    s.touches.began(0, 50, 50);
    EXPECT_EQ(doomedTouches, 1);
    doomed.reset();
    s.touches.moved(0, 60, 50); // would have been a drawer drag; there is nothing left to tell
    s.touches.moved(0, 260, 50);
    s.touches.ended(0, 260, 50);
    // Just the press, which bubbled up from the object. A finger stays tied to what it went down
    // on and is not handed to whatever lies beneath.
    EXPECT_EQ(s.contentTouches, 1);
    EXPECT_FALSE(s.drawers.isAnyOpen());
}

TEST(Drawers, anObjectTakenOutOfTheContentKeepsItsFingerUntilRelease) {
    DrawerScene s;
    pf::Quad leaving(100, 100);
    s.content.addChild(&leaving);
    int ends = 0;
    leaving.addEventListener(pf::TouchEvent::TOUCH, [&](pf::Event& e) {
        // Asks for this object's touch in the Ended phase, so the press is not counted. The cast
        // is sound because the listener is registered for TOUCH.
        if (static_cast<pf::TouchEvent&>(e).getTouch(&leaving, pf::TouchPhase::Ended)) ++ends;
    });
    s.touches.began(0, 50, 50);
    // Taken out but still alive, so the finger stays with it, unlike with a destroyed object.
    s.content.removeChild(&leaving);
    s.touches.ended(0, 50, 50);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(s.contentTouches, 1); // the release no longer bubbles through the content
}

TEST(Drawers, openingOneDrawerSendsTheOtherAwayAtOnce) {
    DrawerScene s;
    s.drawers.openDrawer(Side::Left);
    run(0.5);
    s.drawers.openDrawer(Side::Right);
    // Checked before run(): the left drawer is shut and reported at once, without sliding, while
    // the right one still has to slide in.
    EXPECT_EQ(s.closed, 1);
    EXPECT_FALSE(s.left.visible());
    run(0.5);
    EXPECT_TRUE(s.drawers.isOpen(Side::Right));
    EXPECT_FALSE(s.drawers.isOpen(Side::Left));
}

} // namespace
