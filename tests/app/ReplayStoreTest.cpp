// The profile keeps exactly the last and the best round of each level, beside the profile's own table.
#include "replay/ReplayStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The record depends only on level and score, so a test can build it again and compare whole
// records: round(1, 9) has seed 1009 and nine frames. One turn is written per counted frame,
// keeping the two in step.
ReplayRecord round(unsigned level, unsigned score) {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = level;
    r.fps = 60;
    r.seed = level * 1000 + score;
    r.score = score;
    TurnWriter turns;
    for (unsigned f = 0; f < score; ++f) {
        turns.write(f, r.turns);
        ++r.frames;
    }
    return r;
}

TEST(ReplayStore, keepsOnlyTheBestAndTheLastOfEachLevel) {
    // The process id keeps test runs going on at the same time out of each other's database.
    const fs::path dir = fs::temp_directory_path() / ("brimvex-replay-store-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string db = (dir / "profile.db").string();
    {
        ReplayStore store(db);
        ASSERT_TRUE(store.isOpen());
        // Level 1: 5, 9, 3 — best 9, last 3. Level 2: 4, 4 — a tie keeps the first as best.
        for (const auto& [level, score] : {std::pair{1u, 5u}, {1u, 9u}, {2u, 4u}, {1u, 3u}})
            ASSERT_TRUE(store.save(round(level, score)));
        // Equal to the level 2 round already saved except for its seed, 77 against 2004, which
        // alone tells the two apart below.
        ReplayRecord tie = round(2, 4);
        tie.seed = 77;
        ASSERT_TRUE(store.save(tie));
        EXPECT_EQ(store.count(), 4u) << "two rounds per level, no more";
    }
    // The first store is destroyed by now, so these loads show what reached the database file.
    ReplayStore reopened(db);
    const auto best1 = reopened.load(1, ReplayStore::Kind::Best);
    const auto last1 = reopened.load(1, ReplayStore::Kind::Last);
    ASSERT_TRUE(best1 && last1);
    EXPECT_EQ(*best1, round(1, 9));
    EXPECT_EQ(*last1, round(1, 3));
    EXPECT_EQ(reopened.load(2, ReplayStore::Kind::Best)->seed, round(2, 4).seed);
    EXPECT_EQ(reopened.load(2, ReplayStore::Kind::Last)->seed, 77u);
    EXPECT_FALSE(reopened.load(3, ReplayStore::Kind::Best)) << "a level never played keeps nothing";
    fs::remove_all(dir);
}

} // namespace
