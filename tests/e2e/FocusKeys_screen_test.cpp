// Every screen by keys and by a gamepad, through the events SDL delivers: the arrows (or the D-pad) move a
// ring between the buttons of what is on top, Enter (or A) presses the focused one as a tap would, Escape
// (or B) goes back. The ring is drawn around its button after a key and gone after a touch.
#include "e2e/ScreenGame.h"

#include "app/FocusKeys.h"
#include "app/KeyControls.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/FocusTargets.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/CoinManager.h"
#include "spikes/GameDrawers.h"
#include "spikes/PauseOverlay.h"
#include "spikes/PopUp.h"
#include "spikes/RoundPause.h"
#include "spikes/StuffManager.h"
#include "spikes/drawers/BallButton.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/drawers/ShopGroup.h"
#include "spikes/gift/GiftScreen.h"
#include "spikes/gift/SpinButton.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/GameServicesHandler.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A gamepad of SDL's own making, which needs no device.
class VirtualGamepad {
  public:
    VirtualGamepad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Brimvex focus pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        if (index_ >= 0) stick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualGamepad() {
        if (!stick_) return;
        SDL_JoystickClose(stick_);
        SDL_JoystickDetachVirtual(index_);
    }
    bool isAttached() const { return stick_ != nullptr; }
    void set(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(stick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }

  private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

class FocusKeysOnScreen : public ScreenGame {
  protected:
    static void SetUpTestSuite() {
        ScreenGame::SetUpTestSuite();
        if (!engine || !Game::exists()) return;
        engine->onKey = KeyControls::route;
        Startup::followLifecycle(*engine);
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
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        FocusKeys::attach(*engine);
        ASSERT_TRUE(game().isMenuState());
    }
    void TearDown() override {
        if (!engine) return;
        FocusKeys::detach();
        engine->onPointer = nullptr;
        if (Game::exists() && game().isRoundHeld()) {
            if (game().getRoundPause().isPaused()) game().resumeRound();
            play(200);
        }
        engine->start();
        // Whatever a failed test left open is closed, so the next one starts from the bare menu.
        for (int i = 0; i < 6 && game().backKey(); ++i)
            seconds(1);
        playUntilTheMenu();
        seconds(1);
    }

    static pf::FocusRing& ring() { return *FocusKeys::ring(); }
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
    // The focused button's centre on the stage, or nothing when the ring is not on a reachable one.
    static bool focusedCentre(pf::Point& centre) {
        std::vector<pf::FocusTargets::Target> targets;
        pf::FocusTargets::collect(engine->stage(), {-1e6, -1e6, 2e6, 2e6}, targets);
        for (const auto& t : targets)
            if (t.button == ring().focused()) {
                centre = t.centre();
                return true;
            }
        return false;
    }
    // Steers the ring to `target` the way a player would, an arrow at a time towards it (by `arrow`, which
    // sends one arrow of the keyboard or the pad); false when it does not get there.
    template <class Arrow> static bool steerTo(const pf::Button& target, Arrow arrow) {
        if (!ring().isShown()) arrow(SDLK_DOWN);
        for (int step = 0; step < 24; ++step) {
            if (ring().focused() == &target) return true;
            pf::Point from;
            if (!focusedCentre(from)) return false;
            const pf::Rectangle b = target.transformationMatrixTo(nullptr).applyToRect(target.hitBox());
            const double dx = b.x + b.width / 2 - from.x, dy = b.y + b.height / 2 - from.y;
            const bool across = std::abs(dx) > std::abs(dy);
            arrow(across ? (dx > 0 ? SDLK_RIGHT : SDLK_LEFT) : (dy > 0 ? SDLK_DOWN : SDLK_UP));
        }
        return ring().focused() == &target;
    }
    static bool steerByKeys(const pf::Button& target) { return steerTo(target, pressKey); }

    static LevelDrawer& levelDrawer() { return game().getLevelDrawer(); }
    static bool levelDrawerOpen() { return game().getDrawers().isOpen(pf::Drawers::Side::Right); }
    static bool menuDrawerOpen() { return game().getDrawers().isOpen(pf::Drawers::Side::Left); }
    static GiftScreen& wheel() {
        return *dynamic_cast<GiftScreen*>(game().getNavigator().getScreen(Game::SCREEN_GIFT));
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
};

TEST_F(FocusKeysOnScreen, theLevelDrawerOpensABallIsBoughtAndTheMenuComesBackByKeysAlone) {
    CoinManager::getInstance().increase(100000);
    ASSERT_TRUE(steerByKeys(game().getMenu().levelButton())) << "the arrows do not reach the levels button";
    pressKey(SDLK_RETURN);
    seconds(1);
    ASSERT_TRUE(levelDrawerOpen()) << "Enter on the levels button opened no drawer";
    EXPECT_TRUE(ring().isShown()) << "the ring went with the drawer's coming";

    // The level in play opens its page of items; its first locked ball is bought by keys.
    LevelButton* level = levelDrawer().getLevelButton(game().getCurrentLevel()->getId());
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(steerByKeys(*level)) << "the arrows do not reach the level in play";
    pressKey(SDLK_RETURN);
    seconds(1);
    std::vector<pf::FocusTargets::Target> shown;
    pf::FocusTargets::collect(engine->stage(), {-1e6, -1e6, 2e6, 2e6}, shown);
    BallButton* locked = nullptr;
    for (const auto& t : shown)
        if (auto* ball = dynamic_cast<BallButton*>(t.button))
            if (StuffManager::getInstance().isBallLocked(ball->getId())) {
                locked = ball;
                break;
            }
    ASSERT_NE(locked, nullptr) << "the open drawer shows no locked ball within reach";
    const std::uint64_t coins = CoinManager::getInstance().getCoins();
    ASSERT_TRUE(steerByKeys(*locked)) << "the arrows do not reach ball " << locked->getId();
    pressKey(SDLK_RETURN);
    seconds(0.5);
    EXPECT_FALSE(StuffManager::getInstance().isBallLocked(locked->getId())) << "Enter bought no ball";
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins - locked->getCost());

    pressKey(SDLK_ESCAPE);
    seconds(1);
    EXPECT_FALSE(levelDrawerOpen()) << "Escape left the drawer open";
    EXPECT_TRUE(game().isMenuState());
}

TEST_F(FocusKeysOnScreen, theWheelIsOpenedAndSpunByKeys) {
    ASSERT_TRUE(steerByKeys(game().getMenu().centerButton())) << "the arrows do not reach the wheel's button";
    pressKey(SDLK_RETURN);
    seconds(1);
    ASSERT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_GIFT) << "Enter opened no wheel";
    ASSERT_TRUE(wheel().getSpinButton().isSpin()) << "the free spin is ready on a fresh profile";
    ASSERT_TRUE(steerByKeys(wheel().getSpinButton())) << "the arrows do not reach Spin";
    pressKey(SDLK_RETURN);
    EXPECT_TRUE(wheel().isSpinning()) << "Enter on Spin spun nothing";
    for (int i = 0; i < 20 * 60 && wheel().isSpinning(); ++i)
        frames(1);
    seconds(2);
    pressKey(SDLK_ESCAPE);
    seconds(1.5);
    EXPECT_EQ(game().getNavigator().activeScreenId(), Game::SCREEN_MAIN) << "Escape did not leave the wheel";
}

// The same walk by a gamepad: the D-pad moves, A presses, B goes back, one layer at a time.
TEST_F(FocusKeysOnScreen, musicIsToggledInOptionsAndTheMenuComesBackByAGamepad) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    VirtualGamepad pad;
    ASSERT_TRUE(pad.isAttached()) << SDL_GetError();
    play(2);
    const auto tap = [&pad](SDL_GameControllerButton button) {
        pad.set(button, true);
        play(1);
        pad.set(button, false);
        play(1);
    };
    const auto arrow = [&tap](SDL_Keycode key) {
        tap(key == SDLK_UP     ? SDL_CONTROLLER_BUTTON_DPAD_UP
            : key == SDLK_DOWN ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
            : key == SDLK_LEFT ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                               : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    };
    ASSERT_TRUE(steerTo(game().getMenu().menuButton(), arrow)) << "the D-pad does not reach the menu button";
    tap(SDL_CONTROLLER_BUTTON_A);
    seconds(1);
    ASSERT_TRUE(menuDrawerOpen()) << "A on the menu button opened no side menu";
    MenuDrawer& drawer = game().getMenuDrawer();
    // Row 5 of the side menu's first page: Options (after the coins, the title, the shop, the wheel and the
    // game services).
    const auto optionsShown = [&drawer] {
        return drawer.currentGroup() == &drawer.group(MenuDrawer::Group::Options);
    };
    ASSERT_TRUE(steerTo(drawer.row(MenuDrawer::Group::Main, 5), arrow)) << "the D-pad does not reach Options";
    tap(SDL_CONTROLLER_BUTTON_A);
    seconds(1);
    ASSERT_TRUE(optionsShown()) << "A on the Options row did not show the Options";
    const bool mutedBefore = GlobalProfile::getInstance().isMusicMuted();
    ASSERT_TRUE(steerTo(drawer.row(MenuDrawer::Group::Options, MenuDrawer::MUSIC_INDEX), arrow))
        << "the D-pad does not reach the Music row";
    tap(SDL_CONTROLLER_BUTTON_A);
    seconds(0.5);
    EXPECT_NE(GlobalProfile::getInstance().isMusicMuted(), mutedBefore) << "A on Music changed nothing";

    // B closes the side menu from within its Options, as Escape does.
    tap(SDL_CONTROLLER_BUTTON_B);
    seconds(1);
    EXPECT_FALSE(menuDrawerOpen()) << "B left the side menu open";
    EXPECT_TRUE(game().isMenuState());
    // Music back as it was, for the tests after this one.
    if (GlobalProfile::getInstance().isMusicMuted() != mutedBefore)
        GlobalProfile::getInstance().muteMusic(mutedBefore);
}

// The achievements open from the side menu's game-services page and close by their own cross, and a
// message's OK is pressed, all by keys: overlays and pop-ups are walked as the screens are.
TEST_F(FocusKeysOnScreen, theAchievementsAndAMessageAreClosedByTheirButtonsByKeys) {
    auto* services = dynamic_cast<pf::DesktopGameServices*>(GameServicesHandler::getInstance().services());
    ASSERT_NE(services, nullptr) << "the desktop runs its own game services";
    ASSERT_TRUE(steerByKeys(game().getMenu().menuButton()));
    pressKey(SDLK_RETURN);
    seconds(1);
    ASSERT_TRUE(menuDrawerOpen());
    MenuDrawer& drawer = game().getMenuDrawer();
    // Row 4 of the first page: the game services; row 2 of theirs (after the coins and the title): the
    // achievements.
    ASSERT_TRUE(steerByKeys(drawer.row(MenuDrawer::Group::Main, 4)));
    pressKey(SDLK_RETURN);
    seconds(1);
    ASSERT_TRUE(steerByKeys(drawer.row(MenuDrawer::Group::GameServices, 2)));
    pressKey(SDLK_RETURN);
    seconds(1);
    pf::Sprite* screen = services->getScreen();
    ASSERT_NE(screen, nullptr) << "Enter on Achievements showed no achievements";
    // The ring has left the covered side menu for the overlay's buttons; the cross is one of them.
    pressKey(SDLK_UP);
    pf::Point at;
    ASSERT_TRUE(focusedCentre(at));
    const pf::Button* cross = nullptr;
    std::vector<pf::FocusTargets::Target> shown;
    pf::FocusTargets::collect(engine->stage(), {-1e6, -1e6, 2e6, 2e6}, shown);
    for (const auto& t : shown) {
        EXPECT_TRUE(screen->contains(t.button)) << "a button beneath the overlay is within the ring's reach";
        if (t.button->name() == "services.close") cross = t.button;
    }
    ASSERT_NE(cross, nullptr) << "the overlay's cross is not within reach";
    ASSERT_TRUE(steerByKeys(*cross));
    pressKey(SDLK_RETURN);
    seconds(1);
    EXPECT_EQ(services->getScreen(), nullptr) << "Enter on the cross left the achievements open";
    pressKey(SDLK_ESCAPE);
    seconds(1);
    ASSERT_FALSE(menuDrawerOpen());

    game().showPopUp("NOAD_TEXT", true);
    seconds(1);
    ASSERT_EQ(pf::PopUpManager::main().count(), 1);
    pressKey(SDLK_DOWN);
    EXPECT_EQ(ring().focused(), &game().getPopUp().okButton()) << "the message's OK is its only button";
    pressKey(SDLK_RETURN);
    seconds(1);
    EXPECT_EQ(pf::PopUpManager::main().count(), 0) << "Enter on OK left the message up";
}

// The side menu's Shop row opens the shop, and from then on every button within reach is one of the
// shop's; Escape closes it all.
TEST_F(FocusKeysOnScreen, theShopsRowsAreWhatTheKeysWalkOnceItIsOpen) {
    ASSERT_TRUE(steerByKeys(game().getMenu().menuButton()));
    pressKey(SDLK_RETURN);
    seconds(1);
    MenuDrawer& drawer = game().getMenuDrawer();
    // Row 2 of the first page (after the coins and the title): the shop.
    ASSERT_TRUE(steerByKeys(drawer.row(MenuDrawer::Group::Main, 2)));
    pressKey(SDLK_RETURN);
    seconds(1);
    ASSERT_EQ(drawer.currentGroup(), &drawer.getShop()) << "Enter on Shop did not open the shop";
    pressKey(SDLK_DOWN);
    std::vector<pf::FocusTargets::Target> shown;
    pf::FocusTargets::collect(engine->stage(), {-1e6, -1e6, 2e6, 2e6}, shown);
    ASSERT_GE(shown.size(), 2u) << "the shop shows fewer than two buttons within reach";
    for (const auto& t : shown)
        EXPECT_TRUE(drawer.getShop().contains(t.button)) << "a button outside the shop is within reach";
    EXPECT_TRUE(drawer.getShop().contains(ring().focused()));
    pressKey(SDLK_ESCAPE);
    seconds(1);
    EXPECT_FALSE(menuDrawerOpen());
}

// The second chance offered at a round's end is answered by keys: "No thanks" declines it.
TEST_F(FocusKeysOnScreen, theSecondChanceIsDeclinedByKeys) {
    // An unsteered round lasts long enough for the offer only now and then: a few rounds are played until
    // one does (the seed makes it the same rounds each time).
    bool offered = false;
    for (int attempt = 0; attempt < 8 && !offered; ++attempt) {
        ASSERT_TRUE(playUntilTheMenu());
        seconds(1);
        tapTheFingerStrip();
        for (int i = 0; i < 120 && !round().isRunning(); ++i)
            play(1);
        ASSERT_TRUE(round().isRunning());
        offered = playUntilTheOffer();
    }
    ASSERT_TRUE(offered) << "eight rounds ended without an offer";
    seconds(0.6);
    ASSERT_TRUE(steerByKeys(offer().noThanksButton())) << "the arrows do not reach No thanks";
    pressKey(SDLK_RETURN);
    seconds(0.5);
    EXPECT_FALSE(offer().isOpen()) << "Enter on No thanks left the offer open";
    EXPECT_TRUE(playUntilTheMenu());
    EXPECT_FALSE(ring().visible()) << "the ring lies over the round's end";
}

// The ring's two bands lie around the focused button on the drawn screen after a key, and the same
// pixels show the menu again after a touch.
TEST_F(FocusKeysOnScreen, theRingIsDrawnAroundTheFocusedButtonAfterAKeyAndGoneAfterATouchOrTheMouse) {
    const pf::Button& target = game().getMenu().levelButton();
    const pf::Rectangle buttonPixels =
        pixelsOf(target.transformationMatrixTo(nullptr).applyToRect(target.hitBox()));
    const int midX = static_cast<int>(buttonPixels.x + buttonPixels.width / 2);
    const int midY = static_cast<int>(buttonPixels.y + buttonPixels.height / 2);
    ASSERT_FALSE(ring().isShown()) << "the ring shows before any key";
    ASSERT_TRUE(steerByKeys(target));
    const pf::Rectangle around = pixelsOf(ring().ringBounds());
    const double scale = around.width / ring().ringBounds().width;
    // The middle of the inner band, on each of the ring's four sides.
    const double inner = (pf::FocusRing::BAND * 1.5) * scale;
    struct Spot {
        const char* side;
        int x, y;
    };
    const Spot spots[] = {
        {"top", midX, static_cast<int>(around.y + inner)},
        {"bottom", midX, static_cast<int>(around.bottom() - inner)},
        {"left", static_cast<int>(around.x + inner), midY},
        {"right", static_cast<int>(around.right() - inner), midY},
    };
    // A finger on the top corner of the screen, where no button lies, and the mouse moved with no button
    // held: each takes the ring away.
    struct PointerUse {
        const char* what;
        SDL_Event first, second;
    };
    SDL_Event fingerDown{}, mouseMove{};
    fingerDown.type = SDL_FINGERDOWN;
    fingerDown.tfinger.fingerId = 9;
    fingerDown.tfinger.x = 0.01f;
    fingerDown.tfinger.y = 0.01f;
    SDL_Event fingerUp = fingerDown;
    fingerUp.type = SDL_FINGERUP;
    mouseMove.type = SDL_MOUSEMOTION;
    mouseMove.motion.x = 5;
    mouseMove.motion.y = 5;
    mouseMove.motion.xrel = 3;
    const PointerUse uses[] = {{"a touch", fingerDown, fingerUp}, {"the mouse moved", mouseMove, mouseMove}};
    for (const PointerUse& use : uses) {
        if (!ring().isShown()) ASSERT_TRUE(steerByKeys(target)) << use.what;
        for (const Spot& spot : spots) {
            ASSERT_TRUE(inside({double(spot.x), double(spot.y), 1, 1}, screen())) << spot.side;
            EXPECT_EQ(pixel(spot.x, spot.y), pf::FocusRing::INNER_COLOR) << spot.side << " band is not drawn";
        }
        push(use.first);
        play(1);
        push(use.second);
        play(1);
        EXPECT_FALSE(ring().isShown()) << use.what;
        for (const Spot& spot : spots)
            EXPECT_NE(pixel(spot.x, spot.y), pf::FocusRing::INNER_COLOR)
                << spot.side << " band stays after " << use.what;
    }
    savePicture("focus-ring-gone");
}

TEST_F(FocusKeysOnScreen, continueOnThePausedCardIsPressedByKeys) {
    tapTheFingerStrip();
    for (int i = 0; i < 120 && !round().isRunning(); ++i)
        play(1);
    ASSERT_TRUE(round().isRunning());
    play(30);
    // In a round the arrows turn the figure and draw no ring.
    pressKey(SDLK_DOWN);
    EXPECT_FALSE(ring().isShown()) << "the ring shows in a running round";
    pressKey(SDLK_ESCAPE);
    ASSERT_TRUE(game().isRoundHeld());
    PauseOverlay& card = game().getRoundPause().overlay();
    ASSERT_TRUE(steerByKeys(card.continueButton())) << "the arrows do not reach Continue";
    savePicture("focus-ring-continue");
    pressKey(SDLK_RETURN);
    EXPECT_FALSE(game().getRoundPause().isPaused()) << "Enter on Continue did not let the round go";
    EXPECT_FALSE(ring().visible()) << "the ring stays drawn over the count-in";
    play(150);
    EXPECT_FALSE(game().isRoundHeld());
    EXPECT_TRUE(round().isRunning());
}

} // namespace
