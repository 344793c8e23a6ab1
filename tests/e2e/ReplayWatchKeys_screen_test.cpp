// Watching a kept round with the keys a player presses, through the game's own key routing: R in the menu
// plays the level's best round under the "replay" mark; Space pauses it (its frames stop), Right and Left
// step one frame, Space plays on; the round ends as recorded and stays on its last picture; Escape goes
// back to the menu. Touches do not steer it, and nothing of it reaches the profile.
#include "e2e/ScreenGame.h"

#include "app/KeyControls.h"
#include "platform/display/TextField.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStore.h"
#include "spikes/CoinManager.h"
#include "spikes/Messages.h"
#include "spikes/ReplayViewer.h"
#include "spikes/SavePopUp.h"
#include "spikes/mode/Ball.h"
#include "spikes/parser/LevelTemplate.h"

#include <string>

namespace {

class ReplayWatchKeys : public ScreenGame {
  protected:
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped()) return;
        engine->onKey = KeyControls::route;
        ASSERT_TRUE(playUntilTheMenu());
        seconds(2);
    }
    static void press(pf::Key key) {
        engine->key(key, true);
        frames(1);
        engine->key(key, false);
    }
    static ReplayViewer* viewer() { return game().getViewer(); }
    // A round played by the player, left to die, the second chance declined where its button is drawn.
    static void playARound() {
        tapTheFingerStrip();
        ASSERT_NE(game().getState(), Game::STATE_MENU) << "the tap in the finger strip started nothing";
        if (playUntilTheOffer()) {
            seconds(0.6);
            ASSERT_TRUE(tapOn(offer().noThanksButton()));
        }
        ASSERT_TRUE(playUntilTheMenu());
        seconds(2);
    }

    struct Profile {
        std::int64_t coins, games, best, last;
        unsigned kept;
        bool operator==(const Profile&) const = default;
    };
    static Profile profile() {
        const GlobalProfile& p = GlobalProfile::getInstance();
        const unsigned level = game().getCurrentLevel()->getId();
        return {static_cast<std::int64_t>(CoinManager::getInstance().getCoins()), p.getGames(),
                p.getScore(level), p.getScore(level, true),
                game().getReplayStore() ? game().getReplayStore()->count() : 0};
    }
};

TEST_F(ReplayWatchKeys, rWithNoKeptRoundDoesNothing) {
    ASSERT_TRUE(game().getReplayStore());
    ASSERT_EQ(game().getReplayStore()->count(), 0u) << "this test runs before any round is played";
    press(pf::Key::Replay);
    frames(10);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(game().isMenuState());
}

TEST_F(ReplayWatchKeys, theKeysPauseStepAndLeaveAndTheProfileStaysAsItWas) {
    playARound();
    ASSERT_FALSE(HasFatalFailure());
    const ReplayRecord best =
        *game().getReplayStore()->load(game().getCurrentLevel()->getId(), ReplayStore::Kind::Best);
    const Profile before = profile();

    press(pf::Key::Replay);
    ASSERT_NE(viewer(), nullptr) << "R in the menu starts the best round";
    EXPECT_TRUE(game().isWatching());
    EXPECT_EQ(viewer()->mark().text(), Resources::getText(Messages::REPLAY_MARK));
    EXPECT_TRUE(inside(onScreen(viewer()->mark()), screen())) << "the replay mark shows whole";
    ReplayPlayback& playback = viewer()->playback();
    seconds(1);
    const std::uint32_t early = playback.frame();
    EXPECT_GT(early, 0u);
    // A finger on the figure does not turn it.
    const pf::Rectangle s = screen();
    engine->touchBegan(0, s.width / 2, s.height * 0.8);
    for (int f = 0; f < 20; ++f) {
        engine->touchMoved(0, s.width / 2 + 15 * f, s.height * 0.8);
        frames(1);
    }
    engine->touchEnded(0, s.width / 2 + 300, s.height * 0.8);
    savePicture("replay-mid-round");

    EXPECT_FALSE(viewer()->pauseSign().visible());
    press(pf::Key::Start);
    ASSERT_TRUE(viewer()->isPaused());
    EXPECT_TRUE(viewer()->pauseSign().visible()) << "a pause sign says the round is paused";
    EXPECT_TRUE(inside(onScreen(viewer()->pauseSign()), screen()));
    savePicture("replay-paused");
    const std::uint32_t paused = playback.frame();
    seconds(1);
    EXPECT_EQ(playback.frame(), paused) << "paused, the round's frames stop";
    press(pf::Key::Right);
    EXPECT_EQ(playback.frame(), paused + 1);
    press(pf::Key::Left);
    EXPECT_EQ(playback.frame(), paused + 2);
    seconds(0.5);
    EXPECT_EQ(playback.frame(), paused + 2);
    press(pf::Key::Start);
    EXPECT_FALSE(viewer()->isPaused());
    EXPECT_FALSE(viewer()->pauseSign().visible());
    seconds(0.5);
    EXPECT_GT(playback.frame(), paused + 2);

    for (int f = 0; f < 300 * 60 && !playback.finished(); ++f)
        frames(1);
    ASSERT_TRUE(playback.finished());
    EXPECT_EQ(playback.score(), best.score);
    EXPECT_EQ(playback.frame(), best.frames);
    EXPECT_EQ(playback.reward(), best.reward);
    seconds(3);
    EXPECT_NE(viewer(), nullptr) << "the last picture stays until Escape";
    savePicture("replay-last-picture");
    EXPECT_FALSE(game().isMenuState());

    press(pf::Key::Back);
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(game().isWatching());
    ASSERT_TRUE(playUntilTheMenu());
    seconds(2);
    EXPECT_EQ(profile(), before);
    EXPECT_EQ(game().getReplayRecorder()->current(), best) << "nothing new was recorded";
}

TEST_F(ReplayWatchKeys, escapeInTheMiddleGoesBackToTheMenuAndThePlayersNextRoundIsHisOwn) {
    if (game().getReplayStore()->count() == 0) playARound();
    ASSERT_FALSE(HasFatalFailure());
    const Profile before = profile();
    press(pf::Key::Replay);
    ASSERT_NE(viewer(), nullptr);
    seconds(1);
    press(pf::Key::Back);
    EXPECT_EQ(viewer(), nullptr);
    ASSERT_TRUE(playUntilTheMenu());
    seconds(2);
    EXPECT_EQ(profile(), before);
    // The player's own round after it is recorded and kept as always.
    playARound();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(GlobalProfile::getInstance().getGames(), before.games + 1);
    EXPECT_EQ(
        game().getReplayRecorder()->current().frames,
        game().getReplayStore()->load(game().getCurrentLevel()->getId(), ReplayStore::Kind::Last)->frames);
}

// On a launch whose profile keeps a round, the ball rests at the figure's centre until the first round.
// Watched with R, the kept round ends with the ball dropped below the centre, where the player's next start
// must find it rather than at the centre again.
TEST_F(ReplayWatchKeys, afterWatchingTheNextStartTakesTheBallFromWhereItFell) {
    if (game().getReplayStore()->count() == 0) playARound();
    ASSERT_FALSE(HasFatalFailure());
    round().setFirstPlay(true); // no round played yet in this launch
    press(pf::Key::Replay);
    ASSERT_NE(viewer(), nullptr);
    seconds(1);
    press(pf::Key::Back);
    ASSERT_TRUE(playUntilTheMenu());
    seconds(2);
    ASSERT_FALSE(round().getBalls().empty());
    EXPECT_NEAR(round().getBalls().front()->y(), ClassicMode::DEAD_BALL_Y, 1e-9);
    tapTheFingerStrip();
    ASSERT_NE(game().getState(), Game::STATE_MENU);
    for (int f = 0; f < 120 && game().getState() != Game::STATE_GAME; ++f) {
        ASSERT_NEAR(round().getBalls().front()->y(), ClassicMode::DEAD_BALL_Y, 1e-9) << "frame " << f;
        frames(1);
    }
    ASSERT_EQ(game().getState(), Game::STATE_GAME);
    EXPECT_NEAR(round().getBalls().front()->y(), ClassicMode::DEAD_BALL_Y, 10) << "the ball jumped";
    playUntilTheMenu();
}

} // namespace
