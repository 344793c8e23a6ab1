// The main menu of the real game: its badges, where it puts the resting figure and the start area, how it
// leaves for a round and comes back with the reward, and its see-through button row on the first launch.
#include "spikes/Menu.h"

#include "spikes/CoinManager.h"
#include "spikes/GameDrawers.h"
#include "spikes/GameWorld.h"
#include "spikes/StuffManager.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using gameworld::Screen;
using gameworld::World;

const Screen PHONE{1080, 1920};
const Screen TABLET{768, 1024};

class MenuTest : public ::testing::Test {
  protected:
    void TearDown() override { World::shutdown(); }
    static Menu& menu() { return World::game().getMenu(); }
    static void setCoins(std::int64_t coins) {
        CoinManager& c = CoinManager::getInstance();
        c.increase(coins - static_cast<std::int64_t>(c.getCoins()));
    }
    static void giftReady(bool ready) {
        const double now = static_cast<double>(pf::Clock::get().wallMillis());
        GlobalProfile::getInstance().setLastSpinTime(ready ? now - 9 * 3600 * 1000.0 : now);
    }
    // A launch after the first, with no video for a second chance, so a round ends when its ball dies.
    static void laterLaunchWithoutVideos() {
        GlobalProfile::getInstance().setSecond();
        LaunchOptions options;
        options.ads = "none";
        Main::setLaunchOptions(options);
    }
    static void unlockAll(bool levels, bool themes, bool balls) {
        GlobalProfile& p = GlobalProfile::getInstance();
        for (const LevelTemplate& l : ConfigParser::getInstance().getLevels()) {
            if (levels) p.unlockLevel(l.getId());
            if (themes)
                for (unsigned t : l.getStuffThemes())
                    p.unlockTheme(t);
            if (balls)
                for (unsigned b : l.getStuffBalls())
                    p.unlockBall(b);
        }
    }
};

TEST_F(MenuTest, badgesFollowTheGiftThenLevelsThenThemesThenBalls) {
    BOOT_OR_FAIL(TABLET, laterLaunchWithoutVideos);
    struct Case {
        const char* name;
        bool levels, themes, balls; // everything of that kind unlocked
        std::int64_t coins;
        bool gift;
        bool levelBadge, centreBadge;
    };
    // Level 1 costs 200; level 0's second background 50, its second ball 25; level 6's 350 and 175.
    const Case cases[] = {
        {"a level just out of reach", false, false, false, 199, false, false, false},
        {"a level within reach", false, false, false, 200, false, true, false},
        {"themes wait for the levels", false, false, false, 60, false, false, false},
        {"a theme once every level is open", true, false, false, 50, false, true, false},
        {"balls wait for the themes", true, false, false, 30, false, false, false},
        {"a ball once every theme is open", true, true, false, 25, false, true, false},
        {"nothing left to buy", true, true, true, 100000, false, false, false},
        {"a ready gift takes the badge", false, false, false, 100000, true, false, true},
        {"a ready gift with nothing to buy", true, true, true, 0, true, false, true},
    };
    MenuDrawer& side = World::game().getMenuDrawer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlobalProfile::open("");
        GlobalProfile::getInstance().setSecond();
        StuffManager::getInstance().buyLevel(ConfigParser::getInstance().getLevels().front(), 0);
        unlockAll(c.levels, c.themes, c.balls);
        giftReady(c.gift);
        setCoins(c.coins); // the coin event refreshes the badges
        menu().refreshButtons();
        EXPECT_EQ(menu().levelButton().hasNotification(), c.levelBadge);
        EXPECT_EQ(menu().centerButton().hasNotification(), c.centreBadge);
        EXPECT_FALSE(menu().menuButton().hasNotification());
        EXPECT_EQ(side.getGiftButton().hasNotification(), c.gift) << "the side menu's gift entry";
    }
}

class MenuPlacement : public MenuTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(MenuPlacement, theRestingFigureAndTheStartAreaFitBetweenTheTextsAndTheStrip) {
    BOOT_OR_FAIL(GetParam(), laterLaunchWithoutVideos);
    Menu& m = menu();
    const double scoreBottom = m.scoreLabel().y() + m.scoreLabel().boxHeight();
    const double stripTop = m.getFinger().getAreaY();
    // The row as the buttons' own boxes make it (a badge may stick out above a button).
    const pf::Rectangle box = m.centerButton().hitBox();
    const pf::Rectangle bounds = m.centerButton().parent()->getBounds(&World::engine().stage());
    const pf::Rectangle row{bounds.x, m.centerButton().parent()->y(), bounds.width, box.height};
    const double d = 2 * ClassicMode::CIRCLE_R * m.getMinFormScale();

    // The figure is no wider than the visible stage less 40 points, never larger than its resting scale,
    // and the controller rests it where the menu said, at that scale.
    EXPECT_LE(m.getMinFormScale(), ClassicMode::MIN_SCALE + 1e-12);
    EXPECT_LE(d, Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET - 40 + 1e-9);
    ClassicMode& round = *World::game().getClassicMode();
    EXPECT_DOUBLE_EQ(round.y(), m.getSmallFormY());
    EXPECT_DOUBLE_EQ(round.x(), Constants::WIDTH / 2.0);
    EXPECT_NEAR(round.scaleX(), m.getMinFormScale(), 1e-9);
    // Top to bottom: texts, an even gap, the figure, the row midway between figure and strip, the strip.
    const double figureTop = m.getSmallFormY() - d / 2, figureBottom = m.getSmallFormY() + d / 2;
    EXPECT_GE(figureTop, scoreBottom - 1);
    EXPECT_NEAR(m.getBottomButtonsY() - figureBottom, stripTop - (m.getBottomButtonsY() + row.height), 1.0);
    EXPECT_NEAR(row.y, m.getBottomButtonsY(), 0.5);
    EXPECT_LE(row.bottom(), stripTop + 0.5);
    EXPECT_NEAR(row.x + row.width / 2, Constants::WIDTH / 2.0, 0.5);
    EXPECT_EQ(m.getTouchY(), static_cast<unsigned>(m.getBottomButtonsY() + row.height));
    EXPECT_EQ(World::game().getDrawers().getTouchAreaY(), m.getTouchY());

    // The start area: the figure and everything below the row, nothing beside the figure above it.
    const struct {
        const char* where;
        double x, y;
        bool starts;
    } touches[] = {
        {"beside the figure", Constants::SCREEN_X_OFFSET + 8.0, double(m.getSmallFormY()), false},
        {"just above the start line", Constants::SCREEN_X_OFFSET + 8.0, m.getTouchY() - 4.0, false},
        {"just below the start line", Constants::SCREEN_X_OFFSET + 8.0, m.getTouchY() + 4.0, true},
        {"on the figure", Constants::WIDTH / 2.0, double(m.getSmallFormY()), true},
    };
    for (const auto& t : touches) {
        SCOPED_TRACE(t.where);
        ASSERT_TRUE(World::game().isMenuState());
        World::engine().touchBegan(0, World::pixelsOfPoint(t.x, t.y).x, World::pixelsOfPoint(t.x, t.y).y);
        EXPECT_EQ(!World::game().isMenuState(), t.starts);
        World::engine().touchEnded(0, World::pixelsOfPoint(t.x, t.y).x, World::pixelsOfPoint(t.x, t.y).y);
        if (t.starts) {
            ASSERT_TRUE(World::playRoundToItsEnd());
            World::seconds(0.5);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuPlacement, ::testing::Values(PHONE, TABLET), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

TEST_F(MenuTest, aRoundTakesTheMenuAwayAndItsEndBringsTheRewardThenTheBestScore) {
    BOOT_OR_FAIL(TABLET, laterLaunchWithoutVideos);
    Menu& m = menu();
    World::tap(World::pixelsOfPoint(384, Constants::HEIGHT - 20));
    World::seconds(0.5);
    EXPECT_FALSE(m.menuButton().parent()->touchable()) << "the row stops taking touches at once";
    EXPECT_DOUBLE_EQ(m.menuButton().parent()->alpha(), 0);
    EXPECT_NEAR(m.menuButton().parent()->y(), m.getBottomButtonsY() + Menu::HIDE_SHIFT, 1e-9);
    EXPECT_FALSE(m.getFinger().isSweeping());

    // Frame by frame to the moment the menu comes back (the coins show in place of the best score).
    const std::uint64_t coinsBefore = CoinManager::getInstance().getCoins();
    int frames = 0;
    while (m.gemPanel().alpha() < 1 && frames < 600 * 60) {
        World::frames(1);
        ++frames;
    }
    ASSERT_DOUBLE_EQ(m.gemPanel().alpha(), 1);
    EXPECT_DOUBLE_EQ(m.scoreLabel().alpha(), 0);
    const unsigned reward = World::game().getReward();
    ASSERT_GE(reward, 1u);
    // The row and the texts come back over seven frames of 1/30 s; then a second until the reward.
    const int back = static_cast<int>(std::ceil(Constants::getFrameTime(Menu::MOVE_FRAMES) * Constants::FPS));
    World::frames(back + 1);
    EXPECT_TRUE(m.menuButton().parent()->touchable());
    EXPECT_DOUBLE_EQ(m.menuButton().parent()->alpha(), 1);
    // (Coins of bonuses caught in the round may still be arriving; the reward comes on its own mark.)
    World::seconds(0.95);
    const std::uint64_t justBefore = CoinManager::getInstance().getCoins();
    World::seconds(0.1);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), justBefore + reward);
    EXPECT_GE(justBefore, coinsBefore);
    // Three seconds after the return the best score fades back in over 0.75 s.
    World::seconds(1.9);
    EXPECT_DOUBLE_EQ(m.scoreLabel().alpha(), 0);
    World::seconds(0.9);
    EXPECT_DOUBLE_EQ(m.scoreLabel().alpha(), 1);
    EXPECT_DOUBLE_EQ(m.gemPanel().alpha(), 0);
    EXPECT_TRUE(m.getFinger().isSweeping());
}

TEST_F(MenuTest, aRoundStartedWhileTheCoinsShowStillPaysThemAndBringsTheScoreBack) {
    BOOT_OR_FAIL(TABLET, laterLaunchWithoutVideos);
    Menu& m = menu();
    World::tap(World::pixelsOfPoint(384, Constants::HEIGHT - 20));
    int frames = 0;
    while (m.gemPanel().alpha() < 1 && frames < 600 * 60) {
        World::frames(1);
        ++frames;
    }
    const unsigned reward = World::game().getReward();
    const int back = static_cast<int>(std::ceil(Constants::getFrameTime(Menu::MOVE_FRAMES) * Constants::FPS));
    World::frames(back + 1);
    World::seconds(0.5);
    World::tap(World::pixelsOfPoint(384, Constants::HEIGHT - 20)); // within the three seconds
    World::seconds(0.4);
    EXPECT_DOUBLE_EQ(m.scoreLabel().alpha(), 1);
    EXPECT_DOUBLE_EQ(m.gemPanel().alpha(), 0);
    const std::uint64_t justBefore = CoinManager::getInstance().getCoins();
    World::seconds(0.2);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), justBefore + reward)
        << "the reward is paid all the same";
}

TEST_F(MenuTest, theButtonRowIsSeeThroughUntilTheFirstLaunchsFirstRoundEnds) {
    LaunchOptions noVideos;
    noVideos.ads = "none";
    BOOT_OR_FAIL(TABLET, [&] { Main::setLaunchOptions(noVideos); });
    pf::DisplayObject& row = *menu().menuButton().parent();
    EXPECT_DOUBLE_EQ(row.alpha(), 0);
    EXPECT_TRUE(row.touchable());
    World::tap(World::pixelsOfPoint(384, Constants::HEIGHT - 20));
    ASSERT_TRUE(World::playRoundToItsEnd());
    World::seconds(0.5);
    EXPECT_DOUBLE_EQ(row.alpha(), 1);
    World::shutdown();

    BOOT_OR_FAIL(TABLET, laterLaunchWithoutVideos);
    EXPECT_DOUBLE_EQ(menu().menuButton().parent()->alpha(), 1) << "later launches show it at once";
}

} // namespace
