// Every shipped level: twenty bot rounds recorded by `brimvex sim --record`, each played again by
// `brimvex replay --check`, must end with the same score, frames and reward.
#include "replay/ReplayFile.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Used as the open end of the range at the foot of the file, so levels 0 to 6 run. A further level
// is not replayed here until this number grows.
constexpr unsigned LEVELS = 7;
constexpr unsigned ROUNDS = 20;

// Returns what the command printed and puts its exit status into `status`, overwriting the status
// of the call before.
std::string run(const std::string& args, int& status) {
    const CommandOutput c = runCommand(std::string(BRIMVEX_BINARY) + " " + args);
    status = c.status;
    return c.out;
}

class ReplayDeterminism : public ::testing::TestWithParam<unsigned> {};

TEST_P(ReplayDeterminism, everyRecordedBotRoundReplaysToTheSameEnd) {
    const unsigned level = GetParam();
    // The process id and the level keep test processes running side by side out of each other's
    // records.
    const fs::path dir = fs::temp_directory_path() /
                         ("brimvex-replays-" + std::to_string(getpid()) + "-" + std::to_string(level));
    fs::remove_all(dir);
    int status = 0;
    // The revive flag takes every second chance offered, so recorded answers are played back too.
    const std::string summary =
        run("sim --level " + std::to_string(level) + " --seed " + std::to_string(40 + level) + " --rounds " +
                std::to_string(ROUNDS) + " --bot --revive --max-time 60 --record " + dir.string(),
            status);
    // Stops here on failure, because the output is parsed as JSON next and an error text would
    // make the parser throw.
    ASSERT_EQ(status, 0) << summary;
    const auto sim = nlohmann::json::parse(summary);
    unsigned checked = 0;
    for (unsigned round = 1; round <= ROUNDS; ++round) {
        // Rounds count from 1 and are padded to four digits: level 3, round 7 is
        // level3-round0007.bvr. The summary's scores count from 0, hence the `round - 1` below.
        char name[64];
        std::snprintf(name, sizeof name, "level%u-round%04u.bvr", level, round);
        const fs::path file = dir / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string line = run("replay --check " + file.string(), status);
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(status, 0) << line;
        EXPECT_TRUE(j["match"].get<bool>()) << line;
        EXPECT_EQ(j["replayed"], j["recorded"]) << line;
        // The record's score is the simulator's own score of that round.
        EXPECT_EQ(j["recorded"]["score"], sim["scores"][round - 1]) << line;
        ++checked;
    }
    EXPECT_EQ(checked, ROUNDS);
    // A failed ASSERT returns before this line and leaves the records in place to look at; a
    // failed EXPECT does not.
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Levels, ReplayDeterminism, ::testing::Range(0u, LEVELS));

// The altered record is written back through ReplayFile, so the file itself is well formed and
// only playing the round again can show the difference. If the bot scored 12, the record claims 17
// and the replay must still report 12.
TEST(ReplayCheck, aRecordClaimingAnotherScoreIsCaughtWithStatusOne) {
    const fs::path dir = fs::temp_directory_path() / ("brimvex-replay-forged-" + std::to_string(getpid()));
    fs::remove_all(dir);
    int status = 0;
    run("sim --level 0 --seed 5 --rounds 1 --bot --max-time 20 --record " + dir.string(), status);
    ASSERT_EQ(status, 0);
    const fs::path file = dir / "level0-round0001.bvr";
    ReplayRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::read(file.string(), record, error)) << error;
    const unsigned played = record.score;
    record.score = played + 5;
    ASSERT_TRUE(ReplayFile::write(file.string(), record, error)) << error;
    const std::string line = run("replay --check " + file.string(), status);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(status, 1) << line;
    EXPECT_FALSE(j["match"].get<bool>()) << line;
    EXPECT_EQ(j["recorded"]["score"], played + 5) << line;
    EXPECT_EQ(j["replayed"]["score"], played) << line;
    fs::remove_all(dir);
}

} // namespace
