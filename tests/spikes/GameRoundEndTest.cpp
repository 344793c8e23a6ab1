// What follows a round in the real game controller, started and played by touches in screen pixels on a
// headless 768×1024 engine: the scores stored, the reward paid a second after the menu is back, the touch
// area back in its menu shape, the music's fades (also into a new round within two seconds), the screen
// shake at a wall hit, and the choice of the level already chosen.
#include "app/GlobalProfile.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/Engine.h"
#include "platform/services/Clock.h"
#include "spikes/CoinManager.h"
#include "spikes/Finger.h"
#include "spikes/Game.h"
#include "spikes/GameDrawers.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/Resources.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

constexpr int FPS = 60;

class GameRoundEnd : public ::testing::Test {
  protected:
    // Each test boots a game of its own (the tests run in any order in one process); it skips only when
    // the generated pictures are not built.
    void SetUp() override {
        if (!gameworld::World::picturesBuilt())
            GTEST_SKIP() << "the generated pictures are not built: " << gameworld::World::picturesFile();
        ASSERT_TRUE(gameworld::World::boot()) << "the game did not start";
        engine = &gameworld::World::engine();
        preloader = &gameworld::World::preloader();
        frames(40);
        // The first-launch hint lies over everything until the first round; a tap in the strip starts one.
        frames(30);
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
    // A tap in the middle of what the screen shows of `o`.
    static void tapOn(const pf::DisplayObject& o) {
        const pf::Rectangle r = engine->stageToPixels().applyToRect(o.getBounds(&engine->stage()));
        engine->touchBegan(0, r.x + r.width / 2, r.y + r.height / 2);
        frames(1);
        engine->touchEnded(0, r.x + r.width / 2, r.y + r.height / 2);
        frames(1);
    }
    static ClassicMode& mode() { return *game().getClassicMode(); }
    static double stripY() { return game().getMenu().getFinger().getAreaY() + 40; }

    // A tap in the finger strip, then the round's show: play has begun.
    static void startRound() {
        ASSERT_TRUE(game().isMenuState());
        tap(384, stripY());
        ASSERT_TRUE(runUntil([] { return game().getState() == Game::STATE_GAME; }, 60));
    }
    static bool runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // The ball meets a skull: under ten seconds of play the round ends after the burst. True at the frame
    // the controller's end of round has run.
    static bool dieBySkull() {
        Ball& ball = *mode().getBalls().front();
        ball.setSpeed(0, 0);
        mode().getBonusGenerator()->generateFromTemplate(
            {BonusTemplate(11, int(ball.x()), int(ball.y()), 5, 0)});
        return runUntil(
            [] {
                return game().getState() == Game::STATE_TRANSITION &&
                       game().getOldState() == Game::STATE_TRANSITION;
            },
            3 * FPS);
    }

    static inline pf::Engine* engine = nullptr;
    static inline Preloader* preloader = nullptr;
};

TEST_F(GameRoundEnd, scoresAreStoredAndTheRewardComesASecondAfterTheMenu) {
    const unsigned level = game().getCurrentLevel()->getId();
    GlobalProfile& profile = GlobalProfile::getInstance();
    const unsigned best = static_cast<unsigned>(profile.getScore(level)) + 5;
    const std::uint64_t coins = CoinManager::getInstance().getCoins();
    startRound();
    frames(2 * FPS);
    mode().getScorePanel().setScore(best);
    ASSERT_TRUE(dieBySkull());
    EXPECT_EQ(profile.getScore(level), best) << "a new best";
    EXPECT_EQ(profile.getScore(level, true), best);
    const unsigned reward = RoundReward::coinsFor(mode().getPlayedTime());
    EXPECT_EQ(game().getReward(), reward);
    EXPECT_GE(reward, 1u);

    // The menu is back after seven 30-per-second frames; the reward waits one second more.
    frames(int((7.0 / 30 + 0.9) * FPS));
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins);
    frames(int(0.2 * FPS));
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins + reward);
    EXPECT_EQ(game().getReward(), 0u);

    // A lower score is the last one, and leaves the best alone.
    frames(FPS);
    startRound();
    mode().getScorePanel().setScore(2);
    ASSERT_TRUE(dieBySkull());
    EXPECT_EQ(profile.getScore(level), best);
    EXPECT_EQ(profile.getScore(level, true), 2);
    frames(2 * FPS);
}

TEST_F(GameRoundEnd, theTouchAreaTakesTheWholeStageInPlayAndTheMenuShapeAfter) {
    // Left of the small figure's disc, above the finger strip: no button stands there.
    const double x = 60, y = game().getSmallFormY();
    tap(x, y);
    frames(2);
    EXPECT_TRUE(game().isMenuState()) << "outside the menu's touch area";
    startRound();
    const double before = mode().getRotation();
    engine->touchBegan(0, x, y);
    engine->touchMoved(0, x - 20, y);
    engine->touchEnded(0, x - 20, y);
    EXPECT_NE(mode().getRotation(), before) << "in play the whole stage turns the figure";
    ASSERT_TRUE(dieBySkull());
    ASSERT_TRUE(runUntil([] { return game().isMenuState(); }, FPS));
    tap(x, y);
    frames(2);
    EXPECT_TRUE(game().isMenuState()) << "back in its menu shape";
    frames(2 * FPS);
}

TEST_F(GameRoundEnd, theMusicFadesInAfterARoundAndANewRoundFadesItOutFromThere) {
    startRound();
    frames(3 * FPS);
    EXPECT_NEAR(game().getMusicVolume(), 0, 0.01) << "faded out over two seconds";
    ASSERT_TRUE(dieBySkull());
    frames(FPS / 2);
    const double rising = game().getMusicVolume();
    EXPECT_GT(rising, 0.2);
    EXPECT_LT(rising, 0.99);
    // A new round within two seconds of the end: the fade-in gives way to a fade-out from where it stood.
    ASSERT_TRUE(runUntil([] { return game().isMenuState(); }, FPS));
    tap(384, stripY());
    double last = game().getMusicVolume();
    double highest = last;
    ASSERT_TRUE(runUntil(
        [&] {
            highest = std::max(highest, game().getMusicVolume());
            return game().getState() == Game::STATE_GAME;
        },
        FPS));
    EXPECT_LT(highest, 0.99) << "never back at full volume";
    frames(FPS / 2);
    EXPECT_LT(game().getMusicVolume(), last);
    EXPECT_GT(game().getMusicVolume(), 0.01) << "a fade, not a cut";
    frames(2 * FPS);
    EXPECT_NEAR(game().getMusicVolume(), 0, 0.01);
    ASSERT_TRUE(dieBySkull());
    frames(3 * FPS);
    EXPECT_NEAR(game().getMusicVolume(), 1, 0.01);
}

// The music fades back in over two seconds after a round; the menu already takes taps then. Muting it then
// through the side menu's Options silences it at once and for good, and the next round leaves it silent.
TEST_F(GameRoundEnd, musicMutedDuringItsFadeInStaysSilent) {
    GlobalProfile& profile = GlobalProfile::getInstance();
    ASSERT_FALSE(profile.isMusicMuted());
    SoundManager& sounds = SoundManager::getInstance();
    startRound();
    frames(3 * FPS);
    ASSERT_TRUE(dieBySkull());
    ASSERT_TRUE(runUntil([] { return game().isMenuState(); }, FPS));
    MenuDrawer& side = game().getMenuDrawer();
    tapOn(game().getMenu().menuButton());
    ASSERT_TRUE(runUntil([] { return game().getDrawers().isAnyOpen(); }, FPS));
    frames(FPS / 4);
    tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::AUDIO_INDEX));
    ASSERT_TRUE(
        runUntil([&] { return side.currentGroup() == &side.group(MenuDrawer::Group::Options); }, FPS));
    frames(FPS / 4);
    ASSERT_LT(game().getMusicVolume(), 0.95) << "the fade is over before the tap: the test is too slow";
    ASSERT_GT(sounds.getMusicVolume(), 0.0);
    tapOn(side.row(MenuDrawer::Group::Options, MenuDrawer::MUSIC_INDEX));
    EXPECT_TRUE(profile.isMusicMuted());
    for (int i = 0; i < 3 * FPS; ++i) {
        ASSERT_EQ(sounds.getMusicVolume(), 0.0) << "frame " << i << " after the mute";
        frames(1);
    }
    EXPECT_FALSE(pf::Tweens::main().containsTweens(&game())) << "the fade still runs";
    game().getDrawers().closeDrawer();
    frames(FPS);
    startRound();
    frames(3 * FPS);
    EXPECT_EQ(sounds.getMusicVolume(), 0.0) << "a round while muted";
    ASSERT_TRUE(dieBySkull());
    frames(3 * FPS);
    EXPECT_EQ(sounds.getMusicVolume(), 0.0) << "after a round while muted";
    // Unmuted in the menu: the music plays at the profile's volume, and the next round fades it out.
    tapOn(game().getMenu().menuButton());
    ASSERT_TRUE(runUntil([] { return game().getDrawers().isAnyOpen(); }, FPS));
    frames(FPS / 2);
    tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::AUDIO_INDEX));
    frames(FPS / 2);
    tapOn(side.row(MenuDrawer::Group::Options, MenuDrawer::MUSIC_INDEX));
    EXPECT_FALSE(profile.isMusicMuted());
    EXPECT_NEAR(sounds.getMusicVolume(), profile.getMusic(), 1e-9);
    frames(FPS);
    EXPECT_NEAR(sounds.getMusicVolume(), profile.getMusic(), 1e-9);
    game().getDrawers().closeDrawer();
    frames(FPS);
    startRound();
    frames(3 * FPS);
    EXPECT_NEAR(sounds.getMusicVolume(), 0, 0.01) << "faded out in the round";
    ASSERT_TRUE(dieBySkull());
    frames(3 * FPS);
}

TEST_F(GameRoundEnd, aWallHitShakesTheScreenForAMoment) {
    startRound();
    const unsigned score = mode().getScore();
    ASSERT_TRUE(runUntil([&] { return mode().getScore() != score; }, 10 * FPS));
    // No second hit while the shake is watched.
    mode().getBalls().front()->setSpeed(0, 0);
    pf::Sprite& screen = game().getMainScreen();
    EXPECT_LE(std::fabs(screen.x()), 5);
    EXPECT_LE(std::fabs(screen.y()), 5);
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        moved = moved || screen.x() != 0 || screen.y() != 0;
        EXPECT_LE(std::fabs(screen.x()), 5);
        EXPECT_LE(std::fabs(screen.y()), 5);
        frames(1);
    }
    EXPECT_TRUE(moved);
    frames(3); // 0.075 s is four and a half frames
    EXPECT_DOUBLE_EQ(screen.x(), 0);
    EXPECT_DOUBLE_EQ(screen.y(), 0);
    ASSERT_TRUE(dieBySkull());
    frames(2 * FPS);
}

TEST_F(GameRoundEnd, choosingTheLevelAlreadyChosenChangesNothing) {
    const LevelTemplate* level = game().getCurrentLevel();
    Figure* figure = mode().getFigure();
    mode().getScorePanel().setScore(17);
    const unsigned skin = mode().getBalls().front()->getId();
    game().selectLevel(*level);
    EXPECT_EQ(game().getCurrentLevel(), level);
    EXPECT_EQ(mode().getFigure(), figure) << "the round is not rebuilt";
    EXPECT_EQ(mode().getScore(), 17u);
    EXPECT_EQ(mode().getBalls().front()->getId(), skin);
}

} // namespace
