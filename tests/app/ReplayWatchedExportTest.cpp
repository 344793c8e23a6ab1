// A round watched from the online board is kept as its level's watched round, beside the player's own
// last and best and never as one of them, and the replay command takes it as it takes those: exported to
// a replay file that reads back as the same round (the clip command reads the same kept round).
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

ReplayRecord someonesRound(unsigned level, unsigned score, std::uint64_t seed) {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = level;
    r.fps = 60;
    r.seed = seed;
    r.score = score;
    TurnWriter turns;
    for (unsigned f = 0; f < 40; ++f) {
        turns.write(f % 5, r.turns);
        ++r.frames;
    }
    return r;
}

bool keepWatched(const std::string& db, const ReplayRecord& record) {
    sqlite3* connection = nullptr;
    const bool opened = sqlite3_open(db.c_str(), &connection) == SQLITE_OK;
    const bool kept = opened && ReplayStore::saveWatchedOn(connection, record);
    sqlite3_close(connection);
    return kept;
}

class ReplayWatched : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brimvex-replay-watched-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ReplayWatched, theWatchedRoundIsKeptBesideThePlayersOwnAndNeverAsThem) {
    const std::string db = (dir / "profile.db").string();
    {
        ReplayStore store(db);
        ASSERT_TRUE(store.save(someonesRound(1, 5, 11)));
    }
    ASSERT_TRUE(keepWatched(db, someonesRound(1, 900, 22)));
    {
        ReplayStore store(db);
        ASSERT_TRUE(store.save(someonesRound(1, 7, 33))); // the player's next round
    }
    ASSERT_TRUE(keepWatched(db, someonesRound(1, 40, 44))); // a later watched round replaces the first
    ReplayStore store(db);
    EXPECT_EQ(store.load(1, ReplayStore::Kind::Watched)->seed, 44u);
    EXPECT_EQ(store.load(1, ReplayStore::Kind::Best)->seed, 33u) << "someone's 900 is not the player's best";
    EXPECT_EQ(store.load(1, ReplayStore::Kind::Last)->seed, 33u);
    EXPECT_FALSE(store.load(2, ReplayStore::Kind::Watched));
}

TEST_F(ReplayWatched, theReplayCommandExportsTheWatchedRound) {
    const fs::path profile = dir / "profile.db";
    // A profile of the game's own first (the game sets aside a database that is not one).
    const CommandOutput made =
        runCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + BRIMVEX_BINARY +
                   " shot --headless --frames 2 --profile " + profile.string() + " --out " +
                   (dir / "first.png").string() + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.out;
    const ReplayRecord watched = someonesRound(0, 3, 987654321987654321ull);
    ASSERT_TRUE(keepWatched(profile.string(), watched));
    const fs::path out = dir / "watched.bvr";
    const CommandOutput exported =
        runCommand(std::string(BRIMVEX_BINARY) + " replay --level 0 --watched --export " + out.string() +
                   " --profile " + profile.string() + " 2>&1");
    ASSERT_EQ(exported.status, 0) << exported.out;
    ReplayRecord read;
    std::string error;
    ASSERT_TRUE(ReplayFile::read(out.string(), read, error)) << error;
    EXPECT_EQ(read, watched);
    // A level with no watched round says so, as for a kept round that is not there.
    const CommandOutput none =
        runCommand(std::string(BRIMVEX_BINARY) + " replay --level 3 --watched --export " +
                   (dir / "none.bvr").string() + " --profile " + profile.string() + " 2>&1");
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_FALSE(fs::exists(dir / "none.bvr"));
    for (const char* mixed :
         {" replay --level 0 --watched --best --check", " replay --level 0 --watched --last",
          " replay --watched --check", " replay x.bvr --watched"}) {
        const CommandOutput r = runCommand(std::string(BRIMVEX_BINARY) + mixed + " 2>&1");
        EXPECT_EQ(r.status, 2) << mixed << ": " << r.out;
    }
}

} // namespace
