// A round downloaded from the online board, in the real game on a profile file: one that reads as a record
// is kept as its level's watched round (what `brimvex replay --watched` exports) and handed to the viewer;
// one that arrives once the board is closed is neither kept nor played.
#include "spikes/OnlineLeaderboard.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "spikes/GameWorld.h"
#include "spikes/LeaderboardPopUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using gameworld::World;
namespace fs = std::filesystem;

ReplayRecord someonesRound(std::uint64_t seed) {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = 2;
    r.fps = 60;
    r.seed = seed;
    r.score = 12;
    TurnWriter turns;
    for (unsigned f = 0; f < 30; ++f) {
        turns.write(f % 3, r.turns);
        ++r.frames;
    }
    return r;
}

class OnlineLeaderboardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brimvex-online-board-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        profile = (dir / "profile.db").string();
        if (!World::boot({}, [this] { GlobalProfile::open(profile); }))
            GTEST_SKIP() << "the generated pictures are not built";
    }
    void TearDown() override {
        World::shutdown();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string profile;
};

TEST_F(OnlineLeaderboardTest, aDownloadedRoundIsKeptAsTheLevelsWatchedRoundAndPlayed) {
    ASSERT_TRUE(GlobalProfile::getInstance().store().isPersistent());
    std::vector<std::uint64_t> watched;
    OnlineLeaderboard::Host host;
    host.watch = [&](const ReplayRecord& record, std::string*) {
        watched.push_back(record.seed);
        return true;
    };
    OnlineLeaderboard board(host);
    board.popUp().show("Leaderboards", LeaderboardPopUp::Period::AllTime, {});
    World::seconds(1);
    board.recordArrived(ReplayFile::encode(someonesRound(41)), {});
    EXPECT_EQ(watched, std::vector<std::uint64_t>{41});
    World::seconds(1);
    EXPECT_FALSE(board.popUp().isShown()) << "the board makes way for the round";
    board.recordArrived(ReplayFile::encode(someonesRound(42)), {});
    EXPECT_EQ(watched, std::vector<std::uint64_t>{41})
        << "a round arriving after the board closed was played";

    const std::optional<ReplayRecord> kept = ReplayStore(profile).load(2, ReplayStore::Kind::Watched);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, someonesRound(41));
    EXPECT_FALSE(ReplayStore(profile).load(2, ReplayStore::Kind::Best))
        << "someone's round is not the player's";
}

} // namespace
