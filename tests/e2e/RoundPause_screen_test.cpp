// Holding a round and letting it go, through the events SDL delivers: Escape, P, a window losing focus and
// a gamepad (SDL's virtual joystick) hold a running round under the "Paused" card, drawn over the dimmed
// round; Continue, touched where it is drawn, counts 3, 2, 1 before play goes on; Menu ends the round as
// a round ends. No frame passes in a held round: a round held twice still checks with `replay --check`.
#include "e2e/ScreenGame.h"

#include "app/KeyControls.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlRenderer.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStore.h"
#include "spikes/Button.h"
#include "spikes/CoinManager.h"
#include "spikes/CountIn.h"
#include "spikes/PauseOverlay.h"
#include "spikes/PopUpLook.h"
#include "spikes/RoundPause.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/parser/LevelTemplate.h"
#include "support/ChildRun.h"

#include <SDL.h>

#include <cstdint>
#include <string>

namespace {

class RoundPauseOnScreen : public ScreenGame {
  protected:
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine->onKey = KeyControls::route;
        Startup::followLifecycle(*engine);
        ASSERT_TRUE(playUntilTheMenu());
        play(120);
    }
    void TearDown() override {
        if (!engine) return;
        // Whatever a failed test left held is let go, so the next one starts from a running game.
        if (Game::exists() && game().isRoundHeld()) {
            if (pause().isPaused()) pause().resume();
            play(120);
        }
        engine->start();
    }

    static RoundPause& pause() { return game().getRoundPause(); }
    static PauseOverlay& card() { return pause().overlay(); }

    // Frames as the engine plays them, each pumping SDL's events first.
    static void play(int n) { engine->runFrames(static_cast<unsigned long>(n), {}); }
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void pressKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        push(e);
        play(1);
        e.type = SDL_KEYUP;
        e.key.state = SDL_RELEASED;
        push(e);
        play(1);
    }
    static void holdKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        push(e);
        play(1);
    }
    static void windowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(id);
        push(e);
        play(1);
    }
    // The mouse pressed and released at a pixel, and in the middle of what the screen shows of `o`.
    static void clickAt(double px, double py) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<Sint32>(px);
        e.button.y = static_cast<Sint32>(py);
        push(e);
        play(1);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        push(e);
        play(1);
    }
    static bool clickOn(const pf::DisplayObject& o) {
        const pf::Rectangle r = visiblePart(onScreen(o));
        if (r.isEmpty()) return false;
        clickAt(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }
    // A finger of a touch screen put down and lifted in the middle of what the screen shows of `o`.
    static bool fingerOn(const pf::DisplayObject& o) {
        const pf::Rectangle r = visiblePart(onScreen(o));
        if (r.isEmpty()) return false;
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 7;
        e.tfinger.x = static_cast<float>((r.x + r.width / 2) / SCREEN_WIDTH);
        e.tfinger.y = static_cast<float>((r.y + r.height / 2) / SCREEN_HEIGHT);
        push(e);
        play(1);
        e.type = SDL_FINGERUP;
        push(e);
        play(1);
        return true;
    }
    // The drawn screen's colour at a pixel, as 0xRRGGBB.
    static std::uint32_t pixel(int x, int y) {
        engine->draw();
        std::uint32_t argb = 0;
        SDL_Rect one{x, y, 1, 1};
        if (SDL_RenderReadPixels(engine->host().renderer().sdl(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4) !=
            0)
            ADD_FAILURE() << SDL_GetError();
        return argb & 0xFFFFFF;
    }
    static int brightness(std::uint32_t rgb) {
        return int(rgb >> 16 & 0xFF) + int(rgb >> 8 & 0xFF) + int(rgb & 0xFF);
    }

    static void startARound() {
        tapTheFingerStrip();
        for (int i = 0; i < 120 && !round().isRunning(); ++i)
            play(1);
        ASSERT_TRUE(round().isRunning()) << "the tap in the finger strip started no round";
    }
    // Lets the round die and declines the second chance where its button is drawn.
    static void playToTheMenu() {
        if (playUntilTheOffer()) {
            play(40);
            ASSERT_TRUE(tapOn(offer().noThanksButton()));
        }
        ASSERT_TRUE(playUntilTheMenu());
        play(120);
    }
    static pf::Point firstBall() {
        return {round().getBalls().front()->x(), round().getBalls().front()->y()};
    }
};

TEST_F(RoundPauseOnScreen, escapeHoldsTheRoundUnderTheCardDrawnOverTheDimmedRound) {
    startARound();
    ASSERT_FALSE(HasFatalFailure());
    play(60);
    const int topX = SCREEN_WIDTH / 2, topY = SCREEN_HEIGHT / 20;
    const int before = brightness(pixel(topX, topY));

    pressKey(SDLK_ESCAPE);
    ASSERT_TRUE(game().isRoundHeld());
    EXPECT_TRUE(pause().isPaused());
    EXPECT_FALSE(engine->isRunning()) << "the frames stop as in the background";
    const std::uint32_t frames = round().getRoundFrames();
    const pf::Point ball = firstBall();
    play(1);
    // Nothing on the stage changes while the round is held, so the engine has nothing to draw.
    const std::uint64_t stamp = pf::DisplayObject::changeStamp();
    play(180);
    EXPECT_EQ(pf::DisplayObject::changeStamp(), stamp);
    EXPECT_EQ(round().getRoundFrames(), frames);
    EXPECT_EQ(firstBall().x, ball.x);
    EXPECT_EQ(firstBall().y, ball.y);

    // The card: its title and both buttons on the screen, one beneath the other.
    EXPECT_EQ(card().title().text(), "Paused");
    const pf::Rectangle title = visiblePart(onScreen(card().title()));
    const pf::Rectangle go = onScreen(card().continueButton()), menu = onScreen(card().menuButton());
    EXPECT_FALSE(title.isEmpty());
    // The buttons reach across the visible part, whose edge the fitting rounds to whole points: up to two
    // pixels of a face may lie past the screen's edge, none of its label.
    const pf::Rectangle wider{-2, 0, SCREEN_WIDTH + 4.0, double(SCREEN_HEIGHT)};
    EXPECT_TRUE(inside(go, wider)) << go.x << "," << go.y << " " << go.width << "x" << go.height;
    EXPECT_TRUE(inside(menu, wider)) << menu.x << "," << menu.y << " " << menu.width << "x" << menu.height;
    EXPECT_LE(title.bottom(), go.y);
    EXPECT_LE(go.bottom(), menu.y);
    // Drawn: the button's light face, and the round above the card dimmed to about half.
    EXPECT_EQ(pixel(static_cast<int>(go.x + 4), static_cast<int>(go.y + 4)), PopUpLook::LIGHT);
    const int dimmed = brightness(pixel(topX, topY));
    EXPECT_LT(dimmed, before * 3 / 4 + 1) << "before " << before << ", held " << dimmed;
    savePicture("paused");
    // A click on the dimmed round beside the card does nothing.
    clickAt(topX, topY);
    EXPECT_TRUE(pause().isPaused());
    EXPECT_EQ(round().getRoundFrames(), frames);

    pressKey(SDLK_ESCAPE);
    EXPECT_TRUE(pause().isCountingIn()) << "Escape again lets the round go, after the count-in";
    play(120);
    EXPECT_FALSE(game().isRoundHeld());
    EXPECT_GT(round().getRoundFrames(), frames);
    playToTheMenu();
}

TEST_F(RoundPauseOnScreen, continueTouchedWhereItIsDrawnCountsThreeTwoOneBeforePlayGoesOn) {
    startARound();
    ASSERT_FALSE(HasFatalFailure());
    play(30);
    pressKey(SDLK_p);
    ASSERT_TRUE(pause().isPaused());
    const std::uint32_t frames = round().getRoundFrames();

    ASSERT_TRUE(fingerOn(card().continueButton()));
    ASSERT_TRUE(pause().isCountingIn());
    EXPECT_TRUE(engine->isRunning());
    EXPECT_FALSE(card().isShown());
    const CountIn& count = pause().countIn();
    EXPECT_TRUE(count.isShown());
    EXPECT_EQ(count.digit().text(), "3");
    // Over the figure, where the player looks.
    const pf::Rectangle digit = onScreen(count.digit()), figure = onScreen(round());
    EXPECT_TRUE(inside(digit, figure))
        << digit.x << "," << digit.y << " " << digit.width << "x" << digit.height << " in " << figure.x << ","
        << figure.y << " " << figure.width << "x" << figure.height;
    EXPECT_TRUE(inside(digit, screen()));
    // Half a second per digit, the round standing all the while.
    const int step = static_cast<int>(RoundPause::COUNT_STEP_SECONDS * Constants::FPS);
    play(step - 4);
    EXPECT_EQ(count.digit().text(), "3");
    play(6);
    EXPECT_EQ(count.digit().text(), "2");
    savePicture("count-in");
    play(step);
    EXPECT_EQ(count.digit().text(), "1");
    play(step - 6);
    EXPECT_TRUE(game().isRoundHeld());
    EXPECT_EQ(round().getRoundFrames(), frames) << "no frame of the round during the count-in";
    play(10);
    EXPECT_FALSE(game().isRoundHeld());
    EXPECT_FALSE(count.isShown());
    play(30);
    EXPECT_GE(round().getRoundFrames(), frames + 30);
    playToTheMenu();
}

TEST_F(RoundPauseOnScreen, menuOnTheCardEndsTheRoundStoringItsScoreAndPayingItsCoins) {
    const unsigned level = game().getCurrentLevel()->getId();
    const auto lastKept = game().getReplayStore()->load(level, ReplayStore::Kind::Last);
    startARound();
    ASSERT_FALSE(HasFatalFailure());
    play(200);
    ASSERT_TRUE(round().isRunning()) << "the round ended by itself before it could be left";
    pressKey(SDLK_ESCAPE);
    // Held during the count-in, the card comes back.
    pressKey(SDLK_ESCAPE);
    ASSERT_TRUE(pause().isCountingIn());
    play(10);
    pressKey(SDLK_p);
    ASSERT_TRUE(pause().isPaused());
    const unsigned score = round().getScore();
    const std::uint64_t coins = CoinManager::getInstance().getCoins();
    const unsigned reward = RoundReward::coinsFor(round().getPlayedTime());
    ASSERT_GT(reward, 0u);

    ASSERT_TRUE(clickOn(card().menuButton()));
    EXPECT_FALSE(game().isRoundHeld());
    EXPECT_FALSE(round().isRunning());
    ASSERT_TRUE(playUntilTheMenu());
    play(150); // the reward is paid a second after the menu is back
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level, true), score);
    EXPECT_GE(GlobalProfile::getInstance().getScore(level), score);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins + reward);
    EXPECT_EQ(round().getBalls().size(), 1u);
    // A left round has no end to play again: the last kept round stays the one before.
    EXPECT_EQ(game().getReplayStore()->load(level, ReplayStore::Kind::Last), lastKept);
}

TEST_F(RoundPauseOnScreen, escapeOnTheIdleMenuHoldsNothing) {
    ASSERT_TRUE(game().isMenuState());
    pressKey(SDLK_ESCAPE);
    pressKey(SDLK_p);
    EXPECT_FALSE(game().isRoundHeld());
    EXPECT_FALSE(card().isShown());
    EXPECT_TRUE(engine->isRunning());
    EXPECT_TRUE(game().isMenuState());
}

TEST_F(RoundPauseOnScreen, aWindowLosingFocusInARoundShowsTheCardOnItsReturn) {
    startARound();
    ASSERT_FALSE(HasFatalFailure());
    play(30);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(engine->isRunning());
    const std::uint32_t frames = round().getRoundFrames();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(pause().isPaused()) << "back in front, the player finds the card, not the round in play";
    EXPECT_TRUE(card().isShown());
    EXPECT_FALSE(engine->isRunning());
    play(120);
    EXPECT_EQ(round().getRoundFrames(), frames);
    // Left during the count-in, the round is back under the card on return.
    ASSERT_TRUE(clickOn(card().continueButton()));
    play(20);
    ASSERT_TRUE(pause().isCountingIn());
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(pause().isPaused());
    EXPECT_FALSE(pause().countIn().isShown());
    play(120);
    EXPECT_EQ(round().getRoundFrames(), frames);
    ASSERT_TRUE(clickOn(card().continueButton()));
    play(120);
    EXPECT_GT(round().getRoundFrames(), frames);
    playToTheMenu();
}

TEST_F(RoundPauseOnScreen, aRoundHeldTwiceChecksWithReplayCheck) {
    startARound();
    ASSERT_FALSE(HasFatalFailure());
    int playedWhileRunning = 0;
    const auto playRunning = [&playedWhileRunning](int n) {
        play(n);
        playedWhileRunning += n;
    };
    // Turns by the keys around both pauses, one of them held through the first pause.
    holdKey(SDLK_RIGHT, true);
    playRunning(40);
    pressKey(SDLK_ESCAPE);
    play(90);
    ASSERT_TRUE(clickOn(card().continueButton()));
    play(120);
    holdKey(SDLK_RIGHT, false);
    holdKey(SDLK_LEFT, true);
    playRunning(50);
    holdKey(SDLK_LEFT, false);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    play(30);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(pause().isPaused());
    pressKey(SDLK_p);
    play(120);
    ASSERT_FALSE(game().isRoundHeld());
    playToTheMenu();
    ASSERT_FALSE(HasFatalFailure());

    const ReplayRecord& record = game().getReplayRecorder()->current();
    EXPECT_GT(record.frames, static_cast<std::uint32_t>(playedWhileRunning));
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("brimvex-held-twice-" + std::to_string(::getpid()) + "-" + std::to_string(SCREEN_WIDTH) + ".bvr"))
            .string();
    const std::string profile = file + ".profile.db";
    const auto checkStatus = [&file, &profile](const ReplayRecord& r) {
        std::string error;
        EXPECT_TRUE(ReplayFile::write(file, r, error)) << error;
        const ChildResult check = runChild({BRIMVEX_BINARY, "replay", "--check", file, "--profile", profile},
                                           {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
        EXPECT_FALSE(check.timedOut);
        return check.status;
    };
    EXPECT_EQ(checkStatus(record), 0) << "the held round does not play again as recorded";
    // The check can tell: the same round with a score it did not make does not match.
    ReplayRecord claimed = record;
    ++claimed.score;
    EXPECT_EQ(checkStatus(claimed), 1);
    std::filesystem::remove(file);
    for (const char* end : {"", "-wal", "-shm"})
        std::filesystem::remove(profile + end);
}

// A gamepad of SDL's virtual joystick driver, with every button and axis a game controller has.
class VirtualGamepad {
  public:
    VirtualGamepad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Brimvex test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualGamepad() { detach(); }
    bool isAttached() const { return stick_ != nullptr; }
    void press(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(stick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void detach() {
        if (!stick_) return;
        SDL_JoystickClose(stick_);
        stick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }

  private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

TEST_F(RoundPauseOnScreen, aGamepadPluggedInPausesWithStartAndPulledOutHoldsTheRound) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const std::size_t before = engine->host().gamepads().count();
    {
        VirtualGamepad pad;
        ASSERT_TRUE(pad.isAttached()) << SDL_GetError();
        play(2);
        ASSERT_EQ(engine->host().gamepads().count(), before + 1) << "the plugged-in gamepad is taken";

        // Start begins a round from the menu, and holds and frees it in play.
        pad.press(SDL_CONTROLLER_BUTTON_START, true);
        play(1);
        pad.press(SDL_CONTROLLER_BUTTON_START, false);
        for (int i = 0; i < 120 && !round().isRunning(); ++i)
            play(1);
        ASSERT_TRUE(round().isRunning()) << "the gamepad's Start began no round";
        play(30);
        pad.press(SDL_CONTROLLER_BUTTON_START, true);
        play(1);
        pad.press(SDL_CONTROLLER_BUTTON_START, false);
        play(1);
        ASSERT_TRUE(pause().isPaused());
        pad.press(SDL_CONTROLLER_BUTTON_START, true);
        play(1);
        pad.press(SDL_CONTROLLER_BUTTON_START, false);
        play(120);
        ASSERT_FALSE(game().isRoundHeld());
        ASSERT_TRUE(round().isRunning());

        pad.detach();
        play(2);
        EXPECT_EQ(engine->host().gamepads().count(), before) << "the pulled gamepad is let go";
        EXPECT_TRUE(pause().isPaused()) << "a pulled gamepad holds the round";
    }
    pressKey(SDLK_ESCAPE);
    play(120);
    playToTheMenu();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace
