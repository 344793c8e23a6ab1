// The shell around the round, driven the way a player drives it: touches at the screen pixels where things
// are drawn, on a phone's shape and on the 768×1024 stage. Drawers that always open on their first page,
// messages from outside that wait for the menu, failures told in the player's language, the message
// pop-up, and the tutorial's second launch.
#include "app/LocNotifications.h"
#include "app/Push.h"
#include "app/PushPayloads.h"
#include "platform/services/DesktopPush.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/CoinManager.h"
#include "spikes/GameDrawers.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/Messages.h"
#include "spikes/PopUp.h"
#include "spikes/Tutorial2.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/themes/BaseTheme.h"
#include "spikes/themes/ThemeManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using gameworld::Screen;
using gameworld::World;
using G = MenuDrawer::Group;

const Screen PHONE{1080, 1920};
const Screen TABLET{768, 1024};

std::string screenName(const Screen& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// A second launch: no first-launch overlay over the buttons.
void secondLaunch() {
    GlobalProfile::getInstance().setSecond();
}

class ShellTest : public ::testing::Test {
  protected:
    void TearDown() override {
        pf::ProcessLauncher::setSpawner(nullptr);
        World::shutdown();
    }
    // Helpers the desktop would start are recorded, and start or not as the test says.
    void recordHelpers(bool start) {
        pf::ProcessLauncher::setSpawner(
            [this, start](const std::vector<std::string>& argv, std::string& error) {
                started.push_back(argv);
                if (!start) error = "not installed";
                return start;
            });
    }
    static Game& game() { return World::game(); }
    static PopUp& popUp() { return game().getPopUp(); }
    std::vector<std::vector<std::string>> started;
};

class ShellOnScreen : public ShellTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ShellOnScreen, aDrawerOpenedByADragAfterAnyCloseShowsItsFirstPage) {
    BOOT_OR_FAIL(GetParam(), secondLaunch);
    Menu& menu = game().getMenu();
    GameDrawers& drawers = game().getDrawers();
    MenuDrawer& side = game().getMenuDrawer();
    LevelDrawer& levels = game().getLevelDrawer();

    // The side menu through its button, on to the credits, closed by a tap beside it.
    World::tap(menu.menuButton());
    World::seconds(0.6);
    ASSERT_TRUE(drawers.isOpen(pf::Drawers::Side::Left));
    World::tap(side.row(G::Main, MenuDrawer::CREDITS_INDEX));
    World::seconds(0.5);
    ASSERT_EQ(side.currentGroup(), &side.group(G::Credits));
    World::tap(World::pixelsOfPoint(Constants::WIDTH - Constants::SCREEN_X_OFFSET - 30, 500));
    World::seconds(0.6);
    ASSERT_FALSE(drawers.isAnyOpen());

    // A drag to the right opens it again: on its main page.
    pf::Engine& engine = World::engine();
    const double y = 300;
    engine.touchBegan(0, World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + 10, y).x,
                      World::pixelsOfPoint(0, y).y);
    for (double x = 40; x <= 400; x += 40)
        engine.touchMoved(0, World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + x, y).x,
                          World::pixelsOfPoint(0, y).y);
    engine.touchEnded(0, World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + 400, y).x,
                      World::pixelsOfPoint(0, y).y);
    World::seconds(0.6);
    ASSERT_TRUE(drawers.isOpen(pf::Drawers::Side::Left));
    EXPECT_EQ(side.currentGroup(), &side.group(G::Main));
    World::tap(World::pixelsOfPoint(Constants::WIDTH - Constants::SCREEN_X_OFFSET - 30, 500));
    World::seconds(0.6);

    // The level drawer through its button, on to the first level's items, closed; then dragged open.
    World::tap(menu.levelButton());
    World::seconds(0.6);
    ASSERT_TRUE(drawers.isOpen(pf::Drawers::Side::Right));
    ASSERT_NE(levels.getLevelButton(0), nullptr);
    World::tap(*levels.getLevelButton(0));
    World::seconds(0.5);
    ASSERT_EQ(levels.currentGroup(), &levels.itemGroup(0));
    World::tap(World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + 30, 500));
    World::seconds(0.6);
    ASSERT_FALSE(drawers.isAnyOpen());
    const double right = Constants::WIDTH - Constants::SCREEN_X_OFFSET;
    engine.touchBegan(0, World::pixelsOfPoint(right - 10, y).x, World::pixelsOfPoint(0, y).y);
    for (double x = 40; x <= 400; x += 40)
        engine.touchMoved(0, World::pixelsOfPoint(right - x, y).x, World::pixelsOfPoint(0, y).y);
    engine.touchEnded(0, World::pixelsOfPoint(right - 400, y).x, World::pixelsOfPoint(0, y).y);
    World::seconds(0.6);
    ASSERT_TRUE(drawers.isOpen(pf::Drawers::Side::Right));
    EXPECT_EQ(levels.currentGroup(), &levels.topGroup());
}

TEST_P(ShellOnScreen, aStorePageThatWillNotOpenIsToldInThePlayersLanguage) {
    struct Case {
        const char* language;
        const char* text;
    };
    for (const Case c : {Case{"en", "Store page unavailable"}, Case{"ru", "Страница магазина недоступна"}}) {
        SCOPED_TRACE(c.language);
        BOOT_OR_FAIL(GetParam(), secondLaunch, c.language);
        recordHelpers(false);
        MenuDrawer& side = game().getMenuDrawer();
        World::tap(game().getMenu().menuButton());
        World::seconds(0.6);
        World::tap(side.row(G::Main, MenuDrawer::SUPPORT_INDEX));
        World::seconds(0.5);
        ASSERT_TRUE(side.row(G::Support, MenuDrawer::RATE_INDEX).visible());
        EXPECT_FALSE(side.row(G::Support, MenuDrawer::MORE_GAMES_INDEX).visible())
            << "nothing to open on the desktop";
        World::tap(side.row(G::Support, MenuDrawer::RATE_INDEX));
        World::seconds(0.6);
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].front(), "xdg-open");
        EXPECT_TRUE(popUp().isShown());
        EXPECT_EQ(popUp().message(), c.text);
        World::shutdown();
        started.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ShellOnScreen, ::testing::Values(PHONE, TABLET),
                         [](const auto& info) { return screenName(info.param); });

TEST_F(ShellTest, aReminderThatComesDueDuringARoundWaitsForTheMenu) {
    BOOT_OR_FAIL(PHONE, secondLaunch);
    recordHelpers(true);
    // The reminder comes due as the figure grows for a round.
    World::tap(World::pixelsOfPoint(Constants::WIDTH / 2.0, Constants::HEIGHT - 20));
    ASSERT_NE(game().getState(), Game::STATE_MENU);
    pf::LocalNotifications::Notification due;
    due.dueMs = pf::Clock::get().wallMillis();
    due.title = "Come back!";
    due.body = "Gift is waiting for you!";
    ASSERT_NE(LocNotifications::getInstance().service(), nullptr);
    LocNotifications::getInstance().service()->schedule(due);
    LocNotifications::getInstance().poll();
    EXPECT_EQ(started.size(), 1u) << "the desktop's notifier still shows it";
    World::seconds(0.6);
    EXPECT_FALSE(popUp().isShown()) << "nothing modal comes over a round";
    EXPECT_TRUE(game().hasHeldNotice());
    // The figure still turns under the finger.
    if (game().getState() == Game::STATE_GAME) {
        const double before = game().getMode()->getRotation();
        World::engine().touchBegan(1, World::pixelsOfPoint(500, 600).x, World::pixelsOfPoint(500, 600).y);
        World::engine().touchMoved(1, World::pixelsOfPoint(460, 600).x, World::pixelsOfPoint(460, 600).y);
        EXPECT_NE(game().getMode()->getRotation(), before);
        World::engine().touchEnded(1, World::pixelsOfPoint(460, 600).x, World::pixelsOfPoint(460, 600).y);
    }

    ASSERT_TRUE(World::playRoundToItsEnd());
    World::seconds(0.6);
    EXPECT_TRUE(popUp().isShown());
    EXPECT_EQ(popUp().message(), "Come back!\nGift is waiting for you!");
    EXPECT_FALSE(game().hasHeldNotice());
}

TEST_F(ShellTest, aGiftShowsItselfAtLaunchAndAfterTheRoundItArrivedIn) {
    ProfileTestDir dir;
    const std::string pushFile = dir.file("gift.json");
    std::ofstream(pushFile) << giftPayload("launch-gift", 5);
    BOOT_OR_FAIL(PHONE, [&] {
        secondLaunch();
        LaunchOptions options;
        options.pushFile = pushFile;
        Main::setLaunchOptions(options);
        Main::setDataFolder(dir.path().string());
    });
    World::seconds(0.6);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 5u);
    ASSERT_TRUE(popUp().isShown());
    EXPECT_EQ(popUp().message(), "A gift for you: 5 coins!");
    World::tap(World::pixelsOfPoint(384, 400)); // a tap anywhere on it
    World::seconds(0.6);
    EXPECT_FALSE(popUp().isShown());

    // A gift dropped in the inbox arrives as the figure grows for a round.
    World::tap(World::pixelsOfPoint(Constants::WIDTH / 2.0, Constants::HEIGHT - 20));
    ASSERT_NE(game().getState(), Game::STATE_MENU);
    std::filesystem::create_directories(dir.path() / pf::DesktopPush::INBOX);
    const auto inbox = dir.path() / pf::DesktopPush::INBOX;
    std::ofstream(inbox / ".round-gift.tmp") << giftPayload("round-gift", 7);
    std::filesystem::rename(inbox / ".round-gift.tmp", inbox / "round-gift.json");
    Push::getInstance().poll();
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 12u) << "paid at once";
    World::seconds(0.6);
    EXPECT_FALSE(popUp().isShown());
    ASSERT_TRUE(World::playRoundToItsEnd());
    World::seconds(0.6);
    ASSERT_TRUE(popUp().isShown());
    EXPECT_EQ(popUp().message(), "A gift for you: 7 coins!");
}

TEST_F(ShellTest, theMessagePopUpLeavesOnATapAnywhereUnlessItHasNoButton) {
    BOOT_OR_FAIL(TABLET, secondLaunch);
    int closed = 0;
    game().showPopUp(Messages::NOAD_TEXT, true, [&] { ++closed; });
    World::seconds(0.6);
    ASSERT_TRUE(popUp().isShown());
    EXPECT_EQ(popUp().message(), "We ran out of ads, try later.");
    // Well away from the band and its button: the backdrop is the pop-up's too.
    World::tap(World::pixelsOfPoint(700, 950));
    World::seconds(0.6);
    EXPECT_FALSE(popUp().isShown());
    EXPECT_EQ(closed, 1);

    // Without a button no tap closes it; only the controller does.
    game().showPopUp(Messages::NOAD_TEXT, false, [&] { ++closed; });
    World::seconds(0.6);
    World::tap(World::pixelsOfPoint(384, 350));
    World::tap(World::pixelsOfPoint(700, 950));
    World::seconds(0.6);
    EXPECT_TRUE(popUp().isShown());
    game().hidePopUp();
    World::seconds(0.6);
    EXPECT_FALSE(popUp().isShown());
    EXPECT_EQ(closed, 1) << "taken away, not answered";

    // A new message while the last one slides out: the old one's callback runs once, the new one shows.
    int first = 0, second = 0;
    game().showPopUp(Messages::REPORT_NO_EMAIL, true, [&] { ++first; });
    World::seconds(0.6);
    World::tap(World::pixelsOfPoint(384, 350));
    World::seconds(0.2);
    game().showPopUp(Messages::REPORT_EMAIL_FAIL, true, [&] { ++second; });
    EXPECT_EQ(first, 1);
    World::seconds(0.6);
    EXPECT_TRUE(popUp().isShown());
    EXPECT_EQ(popUp().message(), "Email could not be sent");
    EXPECT_EQ(second, 0);
}

TEST_F(ShellTest, theSecondLaunchShowsNoOverlay) {
    BOOT_OR_FAIL(PHONE, secondLaunch);
    EXPECT_FALSE(game().getTutorial().isOnScreen());
    World::shutdown();
    BOOT_OR_FAIL(PHONE);
    EXPECT_TRUE(game().getTutorial().isOnScreen()) << "the first launch does show it";
    EXPECT_TRUE(GlobalProfile::getInstance().isSecond()) << "and marks the next one as the second";
}

TEST_F(ShellTest, theHintOverTheStripIsWrittenOnlyInRussian) {
    struct Case {
        const char* language;
        bool written;
    };
    for (const Case c : {Case{"ru", true}, Case{"en", false}, Case{"de", false}}) {
        SCOPED_TRACE(c.language);
        BOOT_OR_FAIL(PHONE, secondLaunch, c.language);
        Finger& finger = game().getMenu().getFinger();
        EXPECT_EQ(finger.textGroup().numChildren() > 0, c.written);
        if (c.written) {
            const auto* hint = dynamic_cast<pf::TextField*>(
                finger.textGroup().getChildAt(finger.textGroup().numChildren() - 1));
            ASSERT_NE(hint, nullptr);
            EXPECT_EQ(hint->text(), Resources::getText(Messages::TUTORIAL_HINT));
            EXPECT_FALSE(hint->text().empty());
            // Across the strip, at its height.
            const pf::Rectangle b = finger.textGroup().getBounds(&World::engine().stage());
            EXPECT_NEAR(b.y + b.height / 2, finger.getAreaY() + finger.areaHeight() / 2,
                        finger.areaHeight() / 2);
        }
        World::shutdown();
    }
}

TEST_F(ShellTest, theLastLevelsOwnBackgroundShowsFromTheStartWhenNoneWasChosen) {
    // Desert (level 3) was played last and its background never changed: its first one (8) is the one the
    // start loads, so selecting the level at launch changes nothing and nothing flashes.
    BOOT_OR_FAIL(TABLET, [] {
        secondLaunch();
        GlobalProfile::getInstance().setLastLevel(3);
    });
    ThemeManager& themes = game().getTheme();
    ASSERT_NE(themes.getTheme(), nullptr);
    EXPECT_EQ(themes.getTheme()->getId(), 8u);
    EXPECT_FALSE(themes.isLoading()) << "no second background is on its way";
    EXPECT_EQ(game().getCurrentLevel()->getId(), 3u);
}

} // namespace
