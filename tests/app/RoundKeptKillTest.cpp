// A round's scores and its kept record commit together: a kill after both are written but before the
// commit leaves neither, and an ordinary end leaves both, the best score equal to the kept best round's.
#include "app/GlobalProfile.h"
#include "platform/storage/ProfileTestDir.h"
#include "replay/ReplayStore.h"
#include "spikes/Game.h"
#include "support/ChildRun.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>

namespace {

// A round tapped into play where the finger strip is drawn on a 768x1024 screen, and left to die.
ChildResult playARound(const ProfileTestDir& dir, const std::vector<std::string>& env) {
    const CommandOutput info = runCommand(std::string(BRIMVEX_BINARY) + " info --screen 768x1024");
    const auto j = nlohmann::json::parse(info.out);
    const double offX = j["SCREEN_X_OFFSET"], offY = j["SCREEN_Y_OFFSET"];
    std::ofstream(dir.file("taps.txt"))
        << "400 down " << int(384 - offX) << " " << int(1024 - 2 * offY - 64) << "\n403 up\n";
    std::vector<std::string> all = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    all.insert(all.end(), env.begin(), env.end());
    return runChild({BRIMVEX_BINARY, "shot", "--frames", "1500", "--seed", "2", "--ads", "none", "--screen",
                     "768x1024", "--script", dir.file("taps.txt"), "--profile", dir.file("profile.db"),
                     "--out", dir.file("end.png")},
                    all, 60);
}

struct Kept {
    std::int64_t best = 0;
    std::int64_t last = 0;
    std::optional<unsigned> keptBest;
};

Kept keptIn(const ProfileTestDir& dir) {
    Kept kept;
    {
        GlobalProfile& profile = GlobalProfile::open(dir.file("profile.db"));
        kept.best = profile.getScore(0);
        kept.last = profile.getScore(0, true);
        GlobalProfile::open("");
    }
    if (const auto round = ReplayStore(dir.file("profile.db")).load(0, ReplayStore::Kind::Best))
        kept.keptBest = round->score;
    return kept;
}

} // namespace

TEST(RoundKeptKill, aKillBetweenTheRoundsWritesAndTheirCommitLeavesNeitherTheScoresNorTheRound) {
    ProfileTestDir dir;
    const ChildResult killed = playARound(dir, {std::string("BRIMVEX_KILL_AT=") + Game::FAULT_ROUND_STAGED});
    ASSERT_EQ(killed.signal, SIGKILL) << "the round never reached its end\n" << killed.err;
    const Kept afterKill = keptIn(dir);
    EXPECT_EQ(afterKill.best, 0);
    EXPECT_EQ(afterKill.last, 0);
    EXPECT_FALSE(afterKill.keptBest.has_value());

    const ChildResult played = playARound(dir, {});
    ASSERT_EQ(played.status, 0) << played.err;
    const Kept kept = keptIn(dir);
    ASSERT_TRUE(kept.keptBest.has_value());
    EXPECT_GT(kept.best, 0);
    EXPECT_EQ(kept.best, static_cast<std::int64_t>(*kept.keptBest));
    EXPECT_EQ(kept.last, kept.best);
}
