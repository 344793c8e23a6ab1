/*
 * Checks the wheel's button from outside: its looks, its reaction to a press, and whether its
 * words fit the disc. The first fixture switches looks and sends touch events straight to the
 * button, then reads back state, text size and icon. The second loads real fonts and text tables
 * for one language at a time and measures the laid-out text against the ring. In both, the tiny
 * atlas must be loaded before a button is built, and it has to outlive that button.
 */
#include "spikes/gift/SpinButton.h"

#include "GiftTestSupport.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/TouchEvent.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/ui/Label.h"
#include "spikes/Messages.h"
#include "spikes/TextTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SpinButtonTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the atlas is in Resources
    // before the button is built and is reset only after the button is gone.
    gifttest::GiftWorld world;
    gifttest::TinyAtlas atlas;
    SpinButton button;

    // Takes a point in the button's own coordinates and converts it, because a touch carries
    // global ones. The event goes directly to the button without a hit test, so the target is set
    // by hand.
    void touch(pf::TouchPhase phase, double x, double y) {
        pf::Touch t;
        t.phase = phase;
        t.target = &button;
        const pf::Point p = button.localToGlobal({x, y});
        t.globalX = p.x;
        t.globalY = p.y;
        std::vector<pf::Touch> touches{t};
        pf::TouchEvent e(touches);
        button.dispatchEvent(e);
    }
};

TEST_F(SpinButtonTest, threeLooksInTwoStates) {
    struct Look {
        const char* name;
        void (SpinButton::*show)();
        unsigned state;
        bool pressable;
        const char* text;
        double fontSize;
        bool icon;
    };
    // The order matters: the last row repeats the first after the video look, so a text size of 60
    // or an icon left behind would show. Waiting still counts as the spin state; only its text and
    // its refusal of touches differ.
    for (const Look l :
         {Look{"spin", &SpinButton::showSpin, SpinButton::STATE_SPIN, true, Messages::GIFT_SPIN, 80, false},
          Look{"wait", &SpinButton::hide, SpinButton::STATE_SPIN, false, Messages::GIFT_WAIT, 80, false},
          Look{"video", &SpinButton::showAd, SpinButton::STATE_AD, true, Messages::GIFT_SPIN, 60, true},
          Look{"spin again", &SpinButton::showSpin, SpinButton::STATE_SPIN, true, Messages::GIFT_SPIN, 80,
               false}}) {
        (button.*l.show)();
        EXPECT_EQ(button.getState(), l.state) << l.name;
        EXPECT_EQ(button.isSpin(), l.state == SpinButton::STATE_SPIN) << l.name;
        EXPECT_EQ(button.isAd(), l.state == SpinButton::STATE_AD) << l.name;
        EXPECT_EQ(button.touchable(), l.pressable) << l.name;
        EXPECT_EQ(button.getText(), Resources::getText(l.text)) << l.name;
        // Fatal, since the lines below dereference the label.
        ASSERT_NE(button.label(), nullptr);
        EXPECT_EQ(button.label()->text(), button.getText()) << l.name;
        EXPECT_DOUBLE_EQ(button.label()->format().size, l.fontSize) << l.name;
        EXPECT_EQ(button.getAdIcon().visible(), l.icon) << l.name;
        EXPECT_EQ(button.label()->format().color, 0xFFFFFFu) << l.name;
    }
}

TEST_F(SpinButtonTest, pressedItShowsItsSmallerPictureTextAndIcon) {
    button.showAd();
    const double iconTop = button.getAdIcon().y();
    // The icon lies under the text, centred across the button.
    EXPECT_GT(iconTop, button.label()->y() + button.label()->boxHeight() / 2 - SpinButton::AD_TEXT_RAISE);
    // The atlas gives the button's picture a width of 148, so the icon's middle belongs at 74,
    // give or take a pixel.
    EXPECT_NEAR(button.getAdIcon().x() + button.getAdIcon().width() / 2, 148 / 2.0, 1);

    touch(pf::TouchPhase::Began, 74, 85);
    EXPECT_EQ(button.state(), pf::Button::State::Down);
    EXPECT_DOUBLE_EQ(button.label()->format().size, 52);
    // The atlas pictures for the icon are 56 wide released and 49 wide pressed, so the width tells
    // which one is shown.
    EXPECT_DOUBLE_EQ(button.getAdIcon().width(), 49);
    EXPECT_TRUE(button.downSkin()->visible());
    // Far outside the 148 by 170 picture: the finger is still down, but the released sizes return.
    touch(pf::TouchPhase::Moved, 500, 500);
    EXPECT_DOUBLE_EQ(button.label()->format().size, 60);
    EXPECT_DOUBLE_EQ(button.getAdIcon().width(), 56);

    // The look changes in the middle of the gesture. Sliding back in must use the spin look's
    // pressed size, 64, not the video look's 52.
    button.showSpin();
    touch(pf::TouchPhase::Moved, 74, 85);
    EXPECT_DOUBLE_EQ(button.label()->format().size, 64);
    touch(pf::TouchPhase::Ended, 74, 85);
    EXPECT_DOUBLE_EQ(button.label()->format().size, 80);
}

TEST_F(SpinButtonTest, waitingItTakesNoTouchesAndMakesNoSound) {
    EXPECT_TRUE(button.sound().empty());
    button.hide();
    // Asks the hit test itself, because the touch helper would bypass it.
    EXPECT_EQ(button.hitTest({74, 85}), nullptr);
    button.showSpin();
    EXPECT_NE(button.hitTest({74, 85}), nullptr);
}

// The spin text shrinks to stay inside the disc's light ring, in every look, pressed or not, in the
// languages whose word is longest.
class SpinLabelFit : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        pf::FontRegistry::registerFont("notoel",
                                       std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-ExtraLight.ttf", 0);
        pf::FontRegistry::registerFont(SpinButton::TEXT_FONT,
                                       std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-Bold.ttf", 0);
        // The engine is held by pointer to a fixture member, so TearDown has to clear it before
        // that member is destroyed.
        pf::FontEngine::setCurrent(&fonts);
        pf::FontEngine::setDensity(1);
        // The reader maps an asset name to a text file under res and gives back nothing when the
        // file can't be opened.
        TextTables::loadTexts([](const std::string& asset) -> std::optional<std::string> {
            std::ifstream in(std::string(BRIMVEX_SOURCE_DIR) + "/res/" + asset + ".txt", std::ios::binary);
            if (!in) return std::nullopt;
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        });
        TextTables::setLanguageOverride(GetParam());
    }
    void TearDown() override {
        TextTables::setLanguageOverride("");
        pf::FontEngine::setCurrent(nullptr);
    }
    pf::SdlFontEngine fonts;
    gifttest::GiftWorld world;
    gifttest::TinyAtlas atlas;
};

TEST_P(SpinLabelFit, staysInsideTheDiscsRing) {
    // Built here rather than in the fixture: members are constructed before SetUp, when the fonts,
    // texts and language are not yet in place.
    SpinButton button;
    const pf::Rectangle disc = button.upSkin()->getBounds(&button);
    const double cx = disc.x + disc.width / 2, cy = disc.y + disc.height / 2;
    for (void (SpinButton::*look)() : {&SpinButton::showSpin, &SpinButton::showAd}) {
        (button.*look)();
        ASSERT_NE(button.label(), nullptr);
        EXPECT_NE(button.getText(), "GIFT_SPIN") << "the texts did not load";
        // Released comes first, so on the second look the Ended touch also lets go of the press
        // left over from the first.
        for (bool pressed : {false, true}) {
            pf::Touch t;
            t.phase = pressed ? pf::TouchPhase::Began : pf::TouchPhase::Ended;
            t.target = &button;
            const pf::Point p = button.localToGlobal({cx, cy});
            t.globalX = p.x;
            t.globalY = p.y;
            std::vector<pf::Touch> touches{t};
            pf::TouchEvent e(touches);
            button.dispatchEvent(e);
            ASSERT_EQ(button.state() == pf::Button::State::Down, pressed);
            pf::Label& text = *button.label();
            const pf::Rectangle r = text.getBounds(&button);
            // These bounds are relative to the label, hence the label's own position is added to
            // them below.
            const pf::Rectangle lines = text.textBounds();
            ASSERT_GT(lines.width, 10) << "the fonts did not load";
            // The laid-out text, in the button's frame: its corners within the ring of the skin shown.
            const double ringRadius =
                (pressed ? 130.0 / 148 : 1.0) * disc.width * SpinButton::INNER_RING_SHARE;
            // A circle is convex, so if the four corners lie within it, the whole text rectangle
            // does. Half a pixel is allowed for rounding.
            for (double x : {r.x + lines.x, r.x + lines.right()})
                for (double y : {r.y + lines.y, r.y + lines.bottom()})
                    EXPECT_LE(std::hypot(x - cx, y - cy), ringRadius + 0.5)
                        << GetParam() << " \"" << button.getText() << "\" "
                        << (button.isAd() ? "video" : "spin") << (pressed ? " pressed" : "");
        }
    }
}

// Each language code runs the test once, measuring two looks, released and pressed: four fits per
// language.
INSTANTIATE_TEST_SUITE_P(LongWords, SpinLabelFit, ::testing::Values("en", "ru", "fr", "de", "be"));

} // namespace
