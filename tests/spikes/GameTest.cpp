// The real game controller, built the way the game starts (loading screen, main object, controller) on a
// headless engine, and driven by touches in screen pixels (a 768×1024 screen: one pixel per point).
#include "spikes/Game.h"
#include "app/GlobalProfile.h"
#include "app/KeyControls.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/VideoBreakAds.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/CoinManager.h"
#include "spikes/GameDrawers.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/PopUp.h"
#include "spikes/Resources.h"
#include "spikes/SavePopUp.h"
#include "spikes/Tutorial2.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

double wrap(double a) {
    while (a > PI)
        a -= 2 * PI;
    while (a < -PI)
        a += 2 * PI;
    return a;
}

class GameTest : public ::testing::Test {
  protected:
    // Each test boots a game of its own, so that none sees what another left (the tests run in any order in
    // one process). A test skips only when the generated pictures are not built; any other failure to start
    // fails it.
    void SetUp() override {
        if (!gameworld::World::picturesBuilt())
            GTEST_SKIP() << "the generated pictures are not built: " << gameworld::World::picturesFile();
        ASSERT_TRUE(gameworld::World::boot()) << "the game did not start";
        engine = &gameworld::World::engine();
        preloader = &gameworld::World::preloader();
        frames(40); // the first video loads meanwhile
    }
    void TearDown() override {
        engine = nullptr;
        preloader = nullptr;
        gameworld::World::shutdown();
    }
    static void frames(int n) { engine->runFrames(n, {}); }
    static void tap(double x, double y) {
        engine->touchBegan(0, x, y);
        engine->touchEnded(0, x, y);
    }
    static Game& game() { return Game::getGame(); }
    static double rotation() { return game().getMode()->getRotation(); }

    static inline pf::Engine* engine = nullptr;
    static inline Preloader* preloader = nullptr;
};

TEST_F(GameTest, firstLaunchShowsTheOverlayAndTheStripStartsARound) {
    EXPECT_TRUE(game().getTutorial().isOnScreen());
    EXPECT_TRUE(game().isMenuState());
    // A tap on a menu button outside the touch area does not start play.
    Menu& menu = game().getMenu();
    pf::Rectangle b = menu.levelButton().getBounds(&engine->stage());
    tap(b.x + b.width / 2, b.y + b.height / 2);
    frames(2);
    EXPECT_TRUE(game().isMenuState());
    game().getDrawers().closeDrawer();
    frames(30);
    // A touch in the finger strip starts play and the overlay fades.
    engine->touchBegan(0, 384, menu.getFinger().getAreaY() + 40);
    EXPECT_EQ(game().getState(), Game::STATE_TRANSITION);
    frames(10);
    engine->touchEnded(0, 384, menu.getFinger().getAreaY() + 40);
    frames(50);
    EXPECT_EQ(game().getState(), Game::STATE_GAME);
    EXPECT_FALSE(game().getTutorial().isOnScreen());
}

TEST_F(GameTest, aDragOfFourHundredPointsTurnsByHalfATurn) {
    engine->touchBegan(0, 500, 950);
    frames(40); // the round comes in and starts
    const double before = rotation();
    // Moves within one frame, so the round does not run in between.
    engine->touchMoved(0, 480, 950);
    EXPECT_NEAR(wrap(rotation() - before), 20 * PI / 400, 1e-9); // left turns clockwise
    engine->touchMoved(0, 470, 950);
    EXPECT_NEAR(wrap(rotation() - before), 30 * PI / 400, 1e-9);
    engine->touchMoved(0, 100, 950);
    EXPECT_NEAR(std::fabs(wrap(rotation() - before)), PI, 1e-9);
    engine->touchEnded(0, 100, 950);

    GlobalProfile::getInstance().invertControls();
    const double start = rotation();
    engine->touchBegan(0, 500, 900);
    engine->touchMoved(0, 480, 900);
    EXPECT_NEAR(wrap(rotation() - start), -20 * PI / 400, 1e-9);
    engine->touchEnded(0, 480, 900);
    GlobalProfile::getInstance().invertControls();
}

TEST_F(GameTest, touchesWhileTheLastBallBurstsDoNotTurn) {
    engine->touchBegan(0, 384, 950);
    engine->touchEnded(0, 384, 950);
    frames(40);
    game().setTransitionState(); // what the round says when its last ball dies
    const double before = rotation();
    engine->touchBegan(0, 400, 600);
    engine->touchMoved(0, 300, 600);
    engine->touchEnded(0, 300, 600);
    EXPECT_DOUBLE_EQ(rotation(), before);
    // After a second chance the next touch starts a fresh drag.
    game().setGameState();
    engine->touchBegan(0, 400, 600);
    engine->touchMoved(0, 390, 600);
    EXPECT_NEAR(wrap(rotation() - before), 10 * PI / 400, 1e-9);
    engine->touchEnded(0, 390, 600);
}

TEST_F(GameTest, theSecondChanceGetsExactlyOneAnswer) {
    ASSERT_TRUE(game().isVideoLoaded());
    int answers = 0;
    bool answer = true;
    game().showSavePopUp(101, [&](bool a) {
        ++answers;
        answer = a;
    });
    frames(40); // slid in, counting down
    game().getSavePopUp().noThanksButton().trigger();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    frames(60);
    EXPECT_EQ(answers, 1);

    // The video watched to its end revives the round.
    frames(60);
    ASSERT_TRUE(game().isVideoLoaded());
    answers = 0;
    game().showSavePopUp(101, [&](bool a) {
        ++answers;
        answer = a;
    });
    frames(40);
    game().getSavePopUp().watchButton().trigger();
    auto* ads = preloader->main()->ads();
    ASSERT_TRUE(ads->isShowing());
    frames(6 * 60);
    ads->close();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(answer);

    // Left alone the offer runs out and answers no: half a second in, five one-second steps, half a
    // second out.
    frames(60);
    ASSERT_TRUE(game().isVideoLoaded());
    answers = 0;
    answer = true;
    game().showSavePopUp(101, [&](bool a) {
        ++answers;
        answer = a;
    });
    frames(int(5.4 * 60));
    EXPECT_EQ(answers, 0);
    frames(int(0.9 * 60));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
}

TEST_F(GameTest, withoutAVideoTheOfferIsRefusedAtOnce) {
    auto* ads = preloader->main()->ads();
    // Use up the loaded video.
    ASSERT_TRUE(game().isVideoLoaded());
    game().showRewardedVideo([] {}, nullptr);
    ads->close();
    ASSERT_FALSE(game().isVideoLoaded());
    int answers = 0;
    bool answer = true;
    game().showSavePopUp(101, [&](bool a) {
        ++answers;
        answer = a;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
}

TEST_F(GameTest, giftCountdownAroundEightHours) {
    const double now = double(pf::Clock::get().wallMillis());
    GlobalProfile::getInstance().setLastSpinTime(now - 28799.4 * 1000);
    EXPECT_EQ(game().getGiftDelta(), 1);
    EXPECT_FALSE(game().isGiftReady());
    GlobalProfile::getInstance().setLastSpinTime(now - 28800.0 * 1000);
    EXPECT_EQ(game().getGiftDelta(), 0);
    EXPECT_TRUE(game().isGiftReady());
}

TEST_F(GameTest, escapeClosesWhatIsOnTopFirst) {
    game().showMenuDrawer();
    frames(30);
    game().showPopUp("NOAD_TEXT", true);
    frames(40);
    EXPECT_TRUE(game().backKey()); // the message first
    frames(40);
    EXPECT_FALSE(game().getPopUp().isShown());
    EXPECT_TRUE(game().getDrawers().isAnyOpen());
    EXPECT_TRUE(game().backKey()); // then the drawer
    frames(30);
    EXPECT_FALSE(game().getDrawers().isAnyOpen());
    game().showScreen(Game::SCREEN_GIFT);
    frames(60);
    EXPECT_TRUE(game().backKey()); // then the wheel screen
    frames(60);
    EXPECT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_MAIN);
    EXPECT_FALSE(game().backKey()); // nothing left to close
}

// Space, Enter and a gamepad's A start a round from the menu on the very first launch too, while the hint
// lies over the menu: the hint is a layer of its own that does not stand in a key's way. The keys come the
// way a player's do, as SDL events through the event pump and the key routing start-up installs.
TEST_F(GameTest, theStartKeysStartARoundOnTheFirstLaunch) {
    struct Case {
        const char* what;
        SDL_Event down, up;
    };
    auto keyEvent = [](Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    };
    auto buttonEvent = [](Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = button;
        return e;
    };
    const Case cases[] = {
        {"Space", keyEvent(SDL_KEYDOWN, SDLK_SPACE), keyEvent(SDL_KEYUP, SDLK_SPACE)},
        {"Enter", keyEvent(SDL_KEYDOWN, SDLK_RETURN), keyEvent(SDL_KEYUP, SDLK_RETURN)},
        {"gamepad A", buttonEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
         buttonEvent(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A)},
    };
    for (const Case& c : cases) {
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        engine->onKey = KeyControls::route;
        ASSERT_TRUE(game().getTutorial().isOnScreen()) << c.what << ": the first launch shows its hint";
        ASSERT_TRUE(game().isMenuState()) << c.what;
        SDL_Event down = c.down, up = c.up;
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        frames(30);
        EXPECT_FALSE(game().isMenuState()) << c.what << " started no round";
        frames(60); // the round has begun and the hint faded away, as after a tap in the strip
        EXPECT_FALSE(game().getTutorial().isOnScreen()) << c.what << ": the hint stays over the round";
    }
}

// Back and "is anything over the menu" are answered by the same layers: while a message or a drawer
// covers the menu the start key starts nothing, and once Back has closed them it does.
TEST_F(GameTest, aKeyStartsNothingBeneathWhatBackWouldClose) {
    game().showMenuDrawer();
    frames(30);
    game().showPopUp("NOAD_TEXT", true);
    frames(40);
    for (const char* covering : {"the message", "the drawer"}) {
        game().startKey();
        frames(2);
        EXPECT_TRUE(game().isMenuState()) << "a round started beneath " << covering;
        EXPECT_TRUE(game().backKey()) << covering;
        frames(40);
    }
    game().startKey();
    frames(30);
    EXPECT_FALSE(game().isMenuState()) << "nothing left over the menu, yet no round";
}

} // namespace
