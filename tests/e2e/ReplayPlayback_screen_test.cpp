// A recorded round played back in the whole game, on the screen: every level's bot round, recorded by
// `brimvex sim --record` with the second chance taken, ends in the game with the recorded score, frames
// and reward, and nothing of it reaches the profile.
#include "e2e/ScreenGame.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayPlayback.h"
#include "spikes/CoinManager.h"
#include "support/CommandOutput.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr unsigned LEVELS = 7;

// A bot round of `level`, recorded by the simulator into a replay file and read back.
ReplayRecord recordedRound(unsigned level, std::uint64_t seed) {
    const fs::path dir = fs::temp_directory_path() /
                         ("brimvex-playback-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::remove_all(dir);
    const CommandOutput sim = runCommand(std::string(BRIMVEX_BINARY) + " sim --level " +
                                         std::to_string(level) + " --seed " + std::to_string(seed) +
                                         " --rounds 1 --bot --revive --max-time 40 --record " + dir.string());
    EXPECT_EQ(sim.status, 0) << sim.out;
    ReplayRecord record;
    std::string error;
    const fs::path file = dir / ("level" + std::to_string(level) + "-round0001.bvr");
    EXPECT_TRUE(ReplayFile::read(file.string(), record, error)) << error;
    fs::remove_all(dir);
    return record;
}

class ReplayPlaybackOnScreen : public ScreenGame, public ::testing::WithParamInterface<unsigned> {
  protected:
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped()) return;
        playUntilTheMenu();
        seconds(1);
    }
};

TEST_P(ReplayPlaybackOnScreen, theRoundEndsAsRecordedAndPaysNothing) {
    const unsigned level = GetParam();
    const ReplayRecord record = recordedRound(level, 70 + level);
    ASSERT_GT(record.frames, 0u);
    const std::int64_t coins = CoinManager::getInstance().getCoins();
    const std::int64_t games = GlobalProfile::getInstance().getGames();
    const std::int64_t best = GlobalProfile::getInstance().getScore(level);

    ReplayPlayback playback(game());
    std::string error;
    ASSERT_TRUE(playback.start(record, &error)) << error;
    EXPECT_TRUE(game().isWatching());
    // The figure grows to its place first; the last round's frames are not this one's.
    EXPECT_EQ(playback.frame(), 0u);
    EXPECT_FALSE(playback.finished());
    for (std::uint32_t f = 0; f < record.frames + 2 * ReplayPlayback::OVERRUN_FRAMES && !playback.finished();
         ++f)
        playback.advance();
    ASSERT_TRUE(playback.finished());
    EXPECT_EQ(playback.score(), record.score);
    EXPECT_EQ(playback.frame(), record.frames);
    EXPECT_EQ(playback.reward(), record.reward);
    EXPECT_TRUE(playback.matchesRecord());
    // It stays on the last picture until it is stopped.
    seconds(2);
    EXPECT_FALSE(game().isMenuState());
    playback.stop();
    EXPECT_FALSE(game().isWatching());
    EXPECT_TRUE(playUntilTheMenu());
    seconds(2);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins);
    EXPECT_EQ(GlobalProfile::getInstance().getGames(), games);
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level), best);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayPlaybackOnScreen, ::testing::Range(0u, LEVELS));

TEST_F(ScreenGame, aPlaybackOfAnotherFrameRateIsRefused) {
    ReplayRecord record;
    record.fps = Constants::FPS == 60 ? 30 : 60;
    ReplayPlayback playback(game());
    std::string error;
    EXPECT_FALSE(playback.start(record, &error));
    EXPECT_NE(error.find("frames per second"), std::string::npos) << error;
    EXPECT_FALSE(game().isWatching());
}

} // namespace
