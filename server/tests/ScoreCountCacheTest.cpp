// Ranks from the counts of each score kept between reads: counted as the board counts them, and never
// from counts older than what another process sharing the database has stored.
#include "support/PgCluster.h"
#include "support/TestServer.h"

#include "ScoreCountCache.h"
#include "Secrets.h"
#include "StorageFactory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ScoreCountCacheTest, TheEntriesAboveAScoreAreCountedOverTheDistinctScores) {
    // Scores 50 (one entry), 30 (three), 10 (two), given out of order.
    const ScoreCountCache::Table table({{10, 2}, {50, 1}, {30, 3}});
    struct Case {
        std::uint32_t score;
        std::int64_t above, atOrAbove;
    };
    // The scores just beside a stored one show where the counts step. At 30 there is one entry
    // above and 1 + 3 = 4 at or above; at 29, which nobody has, both are 4.
    for (const Case& c : {Case{UINT32_MAX, 0, 0}, Case{51, 0, 0}, Case{50, 0, 1}, Case{49, 1, 1},
                          Case{30, 1, 4}, Case{29, 4, 4}, Case{10, 4, 6}, Case{0, 6, 6}}) {
        EXPECT_EQ(table.above(c.score), c.above) << c.score;
        EXPECT_EQ(table.atOrAbove(c.score), c.atOrAbove) << c.score;
    }
    const ScoreCountCache::Table empty({});
    EXPECT_EQ(empty.above(0), 0);
    EXPECT_EQ(empty.atOrAbove(0), 0);

    ScoreCountCache cache(2);
    const BoardKey key{"level:0", "all"};
    // The counts are kept under the number 3, and a read asking for 4 must miss instead of getting
    // them.
    cache.keep(key, 3,
               std::make_shared<const ScoreCountCache::Table>(
                   std::vector<std::pair<std::uint32_t, std::int64_t>>{{5, 1}}));
    EXPECT_TRUE(cache.find(key, 3));
    EXPECT_FALSE(cache.find(key, 4));
    // Both keys spell "level:0all" when their parts are joined, so a lookup by the bare joined
    // text would confuse them.
    EXPECT_FALSE(cache.find({"level:0a", "ll"}, 3));
    // Counts with a lower number arrive late and must not replace the newer ones. This table is
    // empty, so a count of 1 below proves that the first is still there.
    cache.keep(key, 2,
               std::make_shared<const ScoreCountCache::Table>(
                   std::vector<std::pair<std::uint32_t, std::int64_t>>{}));
    ASSERT_TRUE(cache.find(key, 3));
    EXPECT_EQ(cache.find(key, 3)->atOrAbove(0), 1);
}

TEST(ScoreCountCacheTest, RanksFollowWhatAnotherProcessStores) {
    Secrets::initialise();
    std::string error, db, folder;
    if (TestServer::engine() == "postgresql") {
        db = PgCluster::shared().freshDatabase(error);
    } else {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array.
        char made[] = "/tmp/brimvex-score-count-test-XXXXXX";
        ASSERT_TRUE(::mkdtemp(made));
        folder = made;
        db = "sqlite:" + folder + "/db";
    }
    ASSERT_FALSE(db.empty()) << error;
    {
        // Two storages on one database play the two processes. All writes go through the second,
        // so the first can learn of them only from the database. Both are closed at the end of
        // this block, before the folder is removed.
        const std::unique_ptr<Storage> reading = StorageFactory::open(db), writing = StorageFactory::open(db);
        const BoardKey key{"level:2", "all"};
        int rounds = 0;
        const auto store = [&](const std::string& who, std::uint32_t score) {
            // A player may store several rounds but is created only once.
            if (!writing->playerBySecretHash(Secrets::hashSecret(who)))
                writing->createPlayer({who, Secrets::hashSecret(who), "", 0});
            RoundRow r;
            r.id = "round" + std::to_string(++rounds);
            r.player = who;
            r.ticketNonce = "ticket" + r.id;
            r.level = 2;
            r.score = score;
            r.frames = 600;
            r.atMs = 1000 + rounds;
            r.record = {1};
            r.boards = {key};
            // A failed ASSERT here leaves only the lambda, and the test goes on.
            ASSERT_EQ(writing->storeRound(r), StoreOutcome::Stored);
        };
        std::vector<BoardEntry> rows;
        store("ann", 40);
        store("bob", 20);
        // A rank is one more than the entries above: only ann's 40 beats 30, so 2. Later cid's 35
        // makes it 3 and bob's 50 makes it 4.
        EXPECT_EQ(reading->rankOfScore(key, 30), 2);
        EXPECT_EQ(reading->around(key, "bob", 5, rows), 2);
        // Read once, kept: the next reads must still see every change the other storage makes.
        store("cid", 35);
        EXPECT_EQ(reading->rankOfScore(key, 30), 3);
        EXPECT_EQ(reading->around(key, "bob", 5, rows), 3);
        store("bob", 50); // bob's best moves from 20 to the top
        EXPECT_EQ(reading->rankOfScore(key, 30), 4);
        EXPECT_EQ(reading->rankOfScore(key, 20), 4);
        EXPECT_EQ(reading->around(key, "bob", 5, rows), 1);
        EXPECT_EQ(reading->around(key, "cid", 5, rows), 3);
        EXPECT_EQ(reading->rankOfPlayer(key, "cid"), 3);
    }
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

} // namespace
