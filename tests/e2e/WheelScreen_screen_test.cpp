// The prize wheel's screen as the player opens and leaves it by touch: the flip turns towards the left on the
// way in and towards the right on the way out; and left with Escape while the wheel spins, the win landing
// while the screen still turns away, the wheel must take touches again when the player comes back to it.
#include "app/KeyControls.h"
#include "e2e/ScreenGame.h"
#include "spikes/gift/GiftScreen.h"
#include "spikes/gift/SpinButton.h"

namespace {

class WheelScreen : public ScreenGame {
  protected:
    static void SetUpTestSuite() {
        ScreenGame::SetUpTestSuite();
        if (!engine || !Game::exists()) return;
        engine->onKey = KeyControls::route;
        // The first launch opens on the figure's lesson; the menu shows its buttons after a round.
        playUntilTheMenu();
        seconds(2);
        tapTheFingerStrip();
        if (playUntilTheOffer()) {
            seconds(0.6);
            tapOn(offer().noThanksButton());
        }
        playUntilTheMenu();
        seconds(3);
    }
    static void press(pf::Key key) {
        engine->key(key, true);
        frames(1);
        engine->key(key, false);
    }
    static GiftScreen& wheel() {
        return *dynamic_cast<GiftScreen*>(game().getNavigator().getScreen(Game::SCREEN_GIFT));
    }
    static void openTheWheel() {
        ASSERT_TRUE(tapOn(game().getMenu().centerButton()));
        seconds(1);
        ASSERT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_GIFT);
        ASSERT_FALSE(game().getNavigator().isTransitioning());
    }
};

TEST_F(WheelScreen, theWheelTakesTouchesAgainAfterAWinThatLandedDuringTheFlip) {
    openTheWheel();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wheel().getSpinButton().isSpin()) << "the free spin is ready on a fresh profile";
    // The free spin, watched to its end: how many frames a spin takes to its win.
    ASSERT_TRUE(tapOn(wheel().getSpinButton()));
    ASSERT_TRUE(wheel().isSpinning());
    int spinFrames = 0;
    for (; spinFrames < 20 * 60 && wheel().isSpinning(); ++spinFrames)
        frames(1);
    ASSERT_FALSE(wheel().isSpinning());
    ASSERT_TRUE(wheel().getSpinButton().isAd());
    // The video's spin, left with Escape a few frames before its win: the win lands in the flip.
    ASSERT_TRUE(tapOn(wheel().getSpinButton()));
    ASSERT_TRUE(ads().isShowing());
    seconds(pf::VideoBreakAds::LENGTH_SECONDS + 0.2);
    ASSERT_TRUE(tapOn(ads().closeButton()));
    ASSERT_TRUE(wheel().isSpinning());
    frames(spinFrames - 8);
    ASSERT_TRUE(wheel().isSpinning());
    press(pf::Key::Back);
    ASSERT_TRUE(game().getNavigator().isTransitioning());
    for (int i = 0; i < 20 && wheel().isSpinning(); ++i)
        frames(1);
    EXPECT_FALSE(wheel().isSpinning());
    EXPECT_TRUE(game().getNavigator().isTransitioning()) << "the win did not land in the flip";
    seconds(1.5);
    ASSERT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_MAIN);
    openTheWheel();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(wheel().touchable());
    // Its back button, tapped where it is drawn, takes the player back to the menu.
    ASSERT_TRUE(tapOn(wheel().getBackButton()));
    seconds(1.5);
    EXPECT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_MAIN);
}

// The screen that turns away, half-way through: the width of its half right of the centre line less that of
// its left half (positive when the right edge is the nearer one, the card turning towards the left).
double nearerRightBy(const pf::DisplayObject& screen, double centre) {
    const pf::Rectangle r = screen.getBounds(screen.parent());
    return (r.right() - centre) - (centre - r.x);
}

TEST_F(WheelScreen, theWheelComesInTurningLeftAndGoesOutTurningRight) {
    pf::ScreenNavigator& navigator = game().getNavigator();
    pf::DisplayObject& menu = *navigator.getScreen(Game::SCREEN_MAIN);
    const double centre = Constants::WIDTH / 2.0;
    ASSERT_TRUE(tapOn(game().getMenu().centerButton()));
    frames(int(0.2 * Constants::FPS));
    ASSERT_TRUE(navigator.isTransitioning());
    ASSERT_NE(menu.parent(), nullptr) << "the menu's half of the flip";
    EXPECT_GT(nearerRightBy(menu, centre), 1) << "towards the left, the menu's right edge comes nearer";
    seconds(1);
    ASSERT_EQ(navigator.activeScreenId(), Game::SCREEN_GIFT);
    ASSERT_TRUE(tapOn(wheel().getBackButton()));
    frames(int(0.2 * Constants::FPS));
    ASSERT_TRUE(navigator.isTransitioning());
    ASSERT_NE(wheel().parent(), nullptr) << "the wheel's half of the flip";
    EXPECT_LT(nearerRightBy(wheel(), centre), -1) << "towards the right, the wheel's left edge comes nearer";
    seconds(1);
    EXPECT_EQ(navigator.activeScreenId(), Game::SCREEN_MAIN);
}

} // namespace
