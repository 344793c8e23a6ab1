/*
 * Drives a button with made-up touches and checks when it triggers, which state and skin it shows,
 * and how large an area it reacts to. ButtonScene puts one button on a stage and ties a touch
 * processor to that stage; tests pass stage coordinates to began, moved and ended and look at the
 * button right after each call. A listener counts the triggers, so no real input or waiting is
 * involved.
 */
#include "platform/ui/Button.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"
#include "platform/ui/TouchClaim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 100 × 50 button at (200, 300) on the stage, counting its triggers.
struct ButtonScene {
    // Order matters: touches is built from the stage, and the skins are declared before the button
    // that is given their addresses, so they outlive it.
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    pf::Quad up{100, 50};
    pf::Quad down{90, 40};
    pf::Button button;
    int triggered = 0;
    ButtonScene() {
        // The main tween list is shared between tests, so anything an earlier one left running is
        // dropped first.
        pf::Tweens::main().purge();
        button.setUpSkin(&up);
        button.setDownSkin(&down);
        button.setPosition(200, 300);
        stage.addChild(&button);
        // The listener holds this, so a scene must not be copied or moved.
        button.addEventListener(pf::Event::TRIGGERED, [this](pf::Event&) { ++triggered; });
    }
};

// One finger's path: 'b' begin, 'm' move, 'e' end, each at a point; 'x' disables the button.
struct Step {
    char what;
    double x, y;
    long finger = 0;
};

struct PressCase {
    const char* name;
    std::vector<Step> steps;
    int triggers;
};

TEST(Button, triggersOnlyWhenTheFingerThatPressedIsLiftedOverIt) {
    const std::vector<PressCase> cases = {
        {"press and release on it", {{'b', 250, 320}, {'e', 252, 322}}, 1},
        {"released elsewhere", {{'b', 250, 320}, {'e', 600, 900}}, 0},
        {"moved off and released off", {{'b', 250, 320}, {'m', 250, 420}, {'e', 250, 420}}, 0},
        {"moved off and back", {{'b', 250, 320}, {'m', 250, 420}, {'m', 260, 330}, {'e', 260, 330}}, 1},
        {"pressed elsewhere, lifted on it", {{'b', 600, 900}, {'m', 250, 320}, {'e', 250, 320}}, 0},
        {"disabled while held", {{'b', 250, 320}, {'x', 0, 0}, {'e', 250, 320}}, 0},
        {"a second finger cannot take it over",
         {{'b', 250, 320, 0}, {'b', 260, 330, 1}, {'e', 260, 330, 1}, {'e', 250, 320, 0}},
         1},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so no held finger or disabled state carries over.
        ButtonScene s;
        for (const Step& st : c.steps) {
            if (st.what == 'b') s.touches.began(st.finger, st.x, st.y);
            if (st.what == 'm') s.touches.moved(st.finger, st.x, st.y);
            if (st.what == 'e') s.touches.ended(st.finger, st.x, st.y);
            if (st.what == 'x') s.button.setEnabled(false);
        }
        EXPECT_EQ(s.triggered, c.triggers);
        // Compared with Down and not with Up, because the case that disables the button ends in
        // Disabled.
        EXPECT_NE(s.button.state(), pf::Button::State::Down);
    }
}

TEST(Button, movingOffCancelsTheDownLookAndMovingBackRestoresIt) {
    ButtonScene s;
    std::vector<pf::Button::State> seen;
    // Reads the state inside the listener, which also proves that it has changed by the time the
    // event is sent.
    s.button.addEventListener(pf::Button::STATE_CHANGE,
                              [&](pf::Event&) { seen.push_back(s.button.state()); });
    s.touches.began(0, 250, 320);
    EXPECT_TRUE(s.down.visible());
    EXPECT_FALSE(s.up.visible());
    // The button covers y 300 to 350, so 500 is well off it.
    s.touches.moved(0, 250, 500);
    EXPECT_TRUE(s.up.visible());
    EXPECT_FALSE(s.down.visible());
    s.touches.moved(0, 250, 330);
    s.touches.ended(0, 250, 330);
    using S = pf::Button::State;
    // One notice for each real change: press, move off, move back, release.
    EXPECT_EQ(seen, (std::vector<S>{S::Down, S::Up, S::Down, S::Up}));
    EXPECT_TRUE(s.up.visible());
}

TEST(Button, aDisabledButtonIgnoresPresses) {
    ButtonScene s;
    s.button.setEnabled(false);
    s.touches.began(0, 250, 320);
    EXPECT_EQ(s.button.state(), pf::Button::State::Disabled);
    s.touches.ended(0, 250, 320);
    EXPECT_EQ(s.triggered, 0);
    // The same touch now triggers, which shows that the zero above came from disabling and not
    // from a missed position.
    s.button.setEnabled(true);
    s.touches.began(0, 250, 320);
    s.touches.ended(0, 250, 320);
    EXPECT_EQ(s.triggered, 1);
}

TEST(Button, aClaimedFingerLeavesTheButtonUpWithoutTrigger) {
    ButtonScene s;
    s.touches.began(7, 250, 320);
    // The last argument is the finger the claim is for. The event is sent from a skin inside the
    // button and has to reach the button from there.
    pf::Event other(pf::TouchClaim::TOUCH_CLAIMED, true, 3);
    s.up.dispatchEvent(other); // another finger's claim changes nothing
    EXPECT_EQ(s.button.state(), pf::Button::State::Down);
    pf::Event mine(pf::TouchClaim::TOUCH_CLAIMED, true, 7);
    s.down.dispatchEvent(mine);
    EXPECT_EQ(s.button.state(), pf::Button::State::Up);
    s.touches.ended(7, 250, 320);
    EXPECT_EQ(s.triggered, 0);
}

TEST(Button, removedWhilePressedComesBackUp) {
    ButtonScene s;
    s.touches.began(0, 250, 320);
    s.stage.removeChild(&s.button);
    // Leaving the stage resets the state at once, without waiting for the finger to lift.
    EXPECT_EQ(s.button.state(), pf::Button::State::Up);
    s.touches.ended(0, 250, 320);
    EXPECT_EQ(s.triggered, 0);
}

struct SkinCase {
    double upW, upH, downW, downH;
    double offX, offY; // expected place of the down skin in the button
};

TEST(Button, downSkinKeepsItsSizeCentredOnTheUpSkinsBox) {
    // Offsets: the difference of extents rounded (halves up), then halved.
    const std::vector<SkinCase> cases = {
        {100, 50, 90, 40, 5, 5},     {100, 50, 95, 45, 2.5, 2.5},    {100, 50, 120, 60, -10, -5},
        {100, 50, 95.4, 50, 2.5, 0}, {95.5, 50, 100, 49.4, -2, 0.5}, {100, 50, 100, 50, 0, 0},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.upW << "x" << c.upH << " / " << c.downW << "x" << c.downH);
        ButtonScene s;
        s.up.setSize(c.upW, c.upH);
        s.down.setSize(c.downW, c.downH);
        // Close to the corner at (200, 300), inside the up skin in every case; the press is what
        // brings the down skin into view.
        s.touches.began(0, 205, 305);
        ASSERT_EQ(s.button.state(), pf::Button::State::Down);
        // Measured in the button's own coordinates, so its place on the stage does not enter into
        // the offsets.
        const pf::Rectangle b = s.down.getBounds(&s.button);
        // For 100 against 95.4 the difference 4.6 rounds to 5 and gives 2.5. For 95.5 against 100
        // it is -4.5, which rounds up to -4 and gives -2.
        EXPECT_DOUBLE_EQ(b.x, c.offX);
        EXPECT_DOUBLE_EQ(b.y, c.offY);
        EXPECT_DOUBLE_EQ(b.width, c.downW);
        EXPECT_DOUBLE_EQ(b.height, c.downH);
    }
}

TEST(Button, theWholeUpSkinBoxTakesPressesAndTheHitBoxCanGrow) {
    pf::Stage stage(768, 1024);
    pf::TouchProcessor touches(stage);
    // A skin with empty middle: two corner squares spanning 100 × 50.
    pf::Sprite skin;
    pf::Quad a(10, 10), b(10, 10);
    b.setPosition(90, 40);
    skin.addChild(&a);
    skin.addChild(&b);
    pf::Button button;
    button.setUpSkin(&skin);
    button.setPosition(200, 300);
    stage.addChild(&button);
    int triggered = 0;
    button.addEventListener(pf::Event::TRIGGERED, [&](pf::Event&) { ++triggered; });
    // This is (50, 25) inside the button, which neither square covers, so the press counts by the
    // skin's bounding box.
    touches.began(0, 250, 325); // the empty middle
    touches.ended(0, 250, 325);
    EXPECT_EQ(triggered, 1);
    touches.began(0, 180, 325); // 20 points left of the box
    touches.ended(0, 180, 325);
    EXPECT_EQ(triggered, 1);
    // The 60 extra points of width are shared by both sides, so the hit box now runs from x 170 to
    // 330 and takes in 180. The height stays at the skin's 50.
    button.setMinHitSize(160, 50); // 30 points more on each side
    touches.began(0, 180, 325);
    touches.ended(0, 180, 325);
    EXPECT_EQ(triggered, 2);
}

} // namespace
