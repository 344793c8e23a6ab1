// The boards' rules on the storage itself, on the engine the suite runs on (SQLite, or PostgreSQL on the
// tests' own cluster): a player's best counts once, ties go to the earlier round, around-me and the rank
// of a score, a stored round is stored once.
#include "support/PgCluster.h"
#include "support/TestServer.h"

#include "Schema.h"
#include "Secrets.h"
#include "StorageFactory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <pqxx/pqxx>
#include <sqlite3.h>

namespace {

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Secrets::initialise();
        std::string error;
        if (TestServer::engine() == "postgresql") {
            spec_ = PgCluster::shared().freshDatabase(error);
        } else {
            char folder[] = "/tmp/brimvex-storage-test-XXXXXX";
            ASSERT_TRUE(::mkdtemp(folder));
            folder_ = folder;
            spec_ = "sqlite:" + folder_ + "/db";
        }
        ASSERT_FALSE(spec_.empty()) << error;
        storage = StorageFactory::open(spec_);
    }
    void TearDown() override {
        storage.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    std::string player(const std::string& name) {
        PlayerRow p{name, Secrets::hashSecret("secret of " + name), "", 0};
        storage->createPlayer(p);
        return name;
    }
    StoreOutcome round(const std::string& id, const std::string& who, std::uint32_t score, std::int64_t at,
                       const std::string& ticket = "") {
        RoundRow r;
        r.id = id;
        r.player = who;
        r.ticketNonce = ticket.empty() ? "ticket-" + id : ticket;
        r.level = 0;
        r.seed = 42;
        r.score = score;
        r.frames = 600;
        r.atMs = at;
        r.record = {1, 2, 3};
        r.boards = {key, {"level:0", "2027-W01"}};
        return storage->storeRound(r);
    }
    std::vector<std::pair<std::string, std::uint32_t>> topOf(const BoardKey& k, int n = 100) {
        std::vector<std::pair<std::string, std::uint32_t>> out;
        for (const BoardEntry& e : storage->top(k, n))
            out.emplace_back(e.player, e.score);
        return out;
    }
    const BoardKey key{"level:0", "all"};
    std::unique_ptr<Storage> storage;
    std::string folder_, spec_;
};

using Rows = std::vector<std::pair<std::string, std::uint32_t>>;

TEST_F(StorageTest, ABestCountsOnceAndTiesGoToTheEarlierRound) {
    for (const char* p : {"ann", "bob", "cid", "dee"})
        player(p);
    EXPECT_EQ(round("r1", "ann", 10, 1000), StoreOutcome::Stored);
    EXPECT_EQ(round("r2", "bob", 20, 2000), StoreOutcome::Stored);
    EXPECT_EQ(round("r3", "ann", 5, 3000), StoreOutcome::Stored);  // worse: ann keeps 10
    EXPECT_EQ(round("r4", "cid", 20, 1500), StoreOutcome::Stored); // ties bob's 20, but earlier
    EXPECT_EQ(round("r5", "dee", 10, 900), StoreOutcome::Stored);  // ties ann's 10, earlier
    EXPECT_EQ(round("r6", "ann", 10, 4000), StoreOutcome::Stored); // equal to her best: the earlier stays
    EXPECT_EQ(topOf(key), (Rows{{"cid", 20}, {"bob", 20}, {"dee", 10}, {"ann", 10}}));
    EXPECT_EQ(storage->top(key, 4)[3].round, "r1");
    EXPECT_EQ(topOf(key, 2), (Rows{{"cid", 20}, {"bob", 20}}));
    EXPECT_EQ(storage->rankOfPlayer(key, "ann"), 4);
    EXPECT_EQ(storage->rankOfPlayer(key, "cid"), 1);
    EXPECT_EQ(storage->rankOfPlayer(key, "nobody"), std::nullopt);
    // A new score ranks after every equal one already there.
    EXPECT_EQ(storage->rankOfScore(key, 21), 1);
    EXPECT_EQ(storage->rankOfScore(key, 20), 3);
    EXPECT_EQ(storage->rankOfScore(key, 0), 5);
    EXPECT_EQ(round("r7", "ann", 30, 5000), StoreOutcome::Stored); // better: replaces
    EXPECT_EQ(topOf(key)[0], (std::pair<std::string, std::uint32_t>{"ann", 30}));
    EXPECT_EQ(topOf({"level:0", "2027-W01"}).size(), 4u);
    EXPECT_TRUE(topOf({"level:1", "all"}).empty());
}

TEST_F(StorageTest, AroundAPlayerAreTheRowsOfTheNeighbouringRanks) {
    for (int i = 0; i < 30; ++i) {
        const std::string p = "p" + std::to_string(i);
        player(p);
        ASSERT_EQ(round("r" + std::to_string(i), p, static_cast<std::uint32_t>(100 - i), 1000 + i),
                  StoreOutcome::Stored);
    }
    // Equal scores among them: p30 to p34 tie p12's 88, p30 and p31 from earlier rounds.
    for (int i = 30; i < 35; ++i) {
        const std::string p = "p" + std::to_string(i);
        player(p);
        ASSERT_EQ(round("r" + std::to_string(i), p, 88, i < 32 ? 500 + i : 5000 + i), StoreOutcome::Stored);
    }
    // The board now reads, from rank 1: p0 … p11 (100 … 89), p30 p31 p12 p32 p33 p34 (88), p13 … (87 …).
    EXPECT_EQ(storage->rankOfPlayer(key, "p12"), 15);
    std::vector<BoardEntry> rows;
    EXPECT_EQ(storage->around(key, "p12", 5, rows), 15);
    std::vector<std::string> players;
    std::vector<std::int64_t> ranks;
    for (const BoardEntry& e : rows) {
        players.push_back(e.player);
        ranks.push_back(e.rank);
    }
    EXPECT_EQ(players, (std::vector<std::string>{"p9", "p10", "p11", "p30", "p31", "p12", "p32", "p33", "p34",
                                                 "p13", "p14"}));
    EXPECT_EQ(ranks, (std::vector<std::int64_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
    // The same rows and ranks as the top of the board gives them.
    const std::vector<BoardEntry> top = storage->top(key, 20);
    for (const BoardEntry& e : rows)
        EXPECT_EQ(top[static_cast<std::size_t>(e.rank - 1)].player, e.player) << e.rank;
    // Near the top and at the end of the board there are fewer rows.
    EXPECT_EQ(storage->around(key, "p0", 5, rows), 1);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(storage->around(key, "p29", 5, rows), 35);
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.back().player, "p29");
    EXPECT_EQ(storage->around(key, "nobody", 5, rows), std::nullopt);
}

TEST_F(StorageTest, ARoundIsStoredOnceAndATicketServesOneRound) {
    player("ann");
    player("bob");
    EXPECT_EQ(round("same", "ann", 10, 1000), StoreOutcome::Stored);
    EXPECT_EQ(round("same", "ann", 10, 2000), StoreOutcome::AlreadyStored);
    EXPECT_EQ(round("same", "bob", 10, 2000, "bob-ticket"), StoreOutcome::RoundTaken);
    EXPECT_EQ(round("other", "ann", 50, 3000, "ticket-same"), StoreOutcome::TicketUsed);
    EXPECT_EQ(topOf(key), (Rows{{"ann", 10}}));
    EXPECT_TRUE(storage->ticketUsed("ticket-same"));
    EXPECT_FALSE(storage->roundById("other", false));
    const std::optional<RoundRow> stored = storage->roundById("same", true);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->atMs, 1000);
    EXPECT_EQ(stored->record, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(StorageTest, NamesTagsAndAchievements) {
    player("ann");
    player("bob");
    const int a = storage->setName("ann", "Sam");
    const int b = storage->setName("bob", "Sam");
    EXPECT_GE(a, 1000);
    EXPECT_LE(a, 9999);
    EXPECT_NE(a, b);
    EXPECT_EQ(storage->setName("ann", "Sam"), a);
    EXPECT_EQ(storage->playerBySecretHash(Secrets::hashSecret("secret of bob"))->tag, b);
    EXPECT_FALSE(storage->playerBySecretHash(Secrets::hashSecret("secret of nobody")));
    EXPECT_TRUE(storage->unlockAchievement("ann", "x", 5));
    EXPECT_FALSE(storage->unlockAchievement("ann", "x", 9));
    const auto list = storage->achievements("ann");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].second, 5);
}

TEST_F(StorageTest, TheSchemaIsMigratedOnceAndReopens) {
    player("ann");
    EXPECT_EQ(round("r1", "ann", 10, 1000), StoreOutcome::Stored);
    storage.reset();
    storage = StorageFactory::open(spec_);
    EXPECT_EQ(topOf(key), (Rows{{"ann", 10}}));
}

// A database of the first schema with bests on it, as a server of that version left it, is brought up to
// date at the next start: its scores are counted, and ranks come out as before.
TEST_F(StorageTest, AFirstSchemaDatabaseIsMigratedWithItsBestsCounted) {
    storage.reset();
    // The tables of later steps go, so that the database is as the first schema made it.
    std::vector<std::string> statements = {
        "DROP TABLE IF EXISTS score_counts", "DROP TABLE IF EXISTS board_generations",
        "DELETE FROM schema_version", "INSERT INTO schema_version (version) VALUES (1)"};
    const std::vector<std::string> v1 = Schema::steps().front().statements;
    std::vector<std::string> fill;
    for (int i = 0; i < 6; ++i) {
        const std::string n = std::to_string(i);
        fill.push_back("INSERT INTO players (id, secret_hash, name, tag, created_ms) VALUES ('p" + n +
                       "', 'h" + n + "', '', 0, 0)");
        // Scores 30, 20, 20, 10, 10, 10.
        fill.push_back(
            "INSERT INTO bests (board, period, player, score, at_ms, round) VALUES ('level:0', 'all', 'p" +
            n + "', " +
            std::to_string(i == 0  ? 30
                           : i < 3 ? 20
                                   : 10) +
            ", " + n + ", 'r" + n + "')");
    }
    statements.insert(statements.end(), fill.begin(), fill.end());
    if (TestServer::engine() == "postgresql") {
        pqxx::connection c(spec_);
        pqxx::work w(c);
        for (const std::string& sql : statements)
            w.exec(sql);
        w.commit();
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(spec_.substr(7).c_str(), &db), SQLITE_OK);
        for (const std::string& sql : statements)
            ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                << sql << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    storage = StorageFactory::open(spec_);
    EXPECT_EQ(storage->rankOfScore(key, 31), 1);
    EXPECT_EQ(storage->rankOfScore(key, 20), 4);
    EXPECT_EQ(storage->rankOfScore(key, 10), 7);
    EXPECT_EQ(storage->rankOfScore(key, 15), 4);
    EXPECT_EQ(storage->rankOfPlayer(key, "p4"), 5);
    // A new best moves its count with it.
    EXPECT_EQ(round("r9", "p5", 25, 100), StoreOutcome::Stored);
    EXPECT_EQ(storage->rankOfScore(key, 21), 3);
    EXPECT_EQ(storage->rankOfScore(key, 11), 5);
    EXPECT_EQ(storage->rankOfScore(key, 10), 7);
    EXPECT_EQ(storage->rankOfPlayer(key, "p5"), 2);
    EXPECT_EQ(storage->rankOfPlayer(key, "p4"), 6);
}

} // namespace
