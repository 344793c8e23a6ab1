// The top of a board kept between reads: handed out only for the generation it was read at, and never
// stale for a process whose database another process changed (several servers share one database).
#include "support/PgCluster.h"
#include "support/TestServer.h"

#include "BoardReader.h"
#include "BoardTopCache.h"
#include "RateLimiter.h"
#include "Secrets.h"
#include "ServerContext.h"
#include "StorageFactory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

using nlohmann::json;

namespace {

std::shared_ptr<const BoardTopCache::Rows> rowsOf(std::initializer_list<const char*> texts) {
    auto rows = std::make_shared<BoardTopCache::Rows>();
    for (const char* t : texts)
        rows->push_back(t);
    return rows;
}

TEST(BoardTopCacheTest, RowsAreHandedOutOnlyForTheirOwnBoardAndGeneration) {
    BoardTopCache cache(3);
    const BoardKey all{"level:1", "all"};
    cache.keep(all, 7, rowsOf({"a"}));
    ASSERT_TRUE(cache.find(all, 7));
    EXPECT_EQ(cache.find(all, 7)->front(), "a");
    struct Miss {
        BoardKey key;
        std::int64_t generation;
    };
    // A later or earlier generation, another period, another board, and keys whose joined text would
    // be the same as the kept one's ("level:1" + "all" against "level:1a" + "ll").
    for (const Miss& m :
         {Miss{all, 8}, Miss{all, 6}, Miss{{"level:1", "2027-W01"}, 7}, Miss{{"level:2", "all"}, 7},
          Miss{{"level:1a", "ll"}, 7}, Miss{{"level:", "1all"}, 7}})
        EXPECT_FALSE(cache.find(m.key, m.generation))
            << m.key.board << " " << m.key.period << " " << m.generation;

    // Two reads that missed at once keep the later generation, whichever comes last.
    cache.keep(all, 9, rowsOf({"nine"}));
    cache.keep(all, 8, rowsOf({"eight"}));
    EXPECT_FALSE(cache.find(all, 8));
    ASSERT_TRUE(cache.find(all, 9));
    EXPECT_EQ(cache.find(all, 9)->front(), "nine");

    // Full: it starts afresh instead of growing.
    cache.keep({"level:2", "all"}, 1, rowsOf({"b"}));
    cache.keep({"level:3", "all"}, 1, rowsOf({"c"}));
    EXPECT_EQ(cache.size(), 3u);
    cache.keep({"level:4", "all"}, 1, rowsOf({"d"}));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.find({"level:4", "all"}, 1));
    EXPECT_FALSE(cache.find(all, 9));
}

// Two server processes, as two storages and readers on one database of the engine under test.
class SharedBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Secrets::initialise();
        std::string error;
        if (TestServer::engine() == "postgresql") {
            db_ = PgCluster::shared().freshDatabase(error);
        } else {
            char folder[] = "/tmp/brimvex-board-cache-test-XXXXXX";
            ASSERT_TRUE(::mkdtemp(folder));
            folder_ = folder;
            db_ = "sqlite:" + folder_ + "/db";
        }
        ASSERT_FALSE(db_.empty()) << error;
        for (ServerContext& c : contexts_) {
            c.storage = StorageFactory::open(db_);
            c.perAddress = std::make_unique<RateLimiter>(0);
            c.perPlayer = std::make_unique<RateLimiter>(0);
            c.levels = 7;
        }
        first_ = std::make_unique<BoardReader>(contexts_[0]);
        second_ = std::make_unique<BoardReader>(contexts_[1]);
    }
    void TearDown() override {
        first_.reset();
        second_.reset();
        for (ServerContext& c : contexts_)
            c.storage.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    Storage& storageOf(int process) { return *contexts_[process].storage; }
    void player(const std::string& id) { storageOf(0).createPlayer({id, Secrets::hashSecret(id), "", 0}); }
    void round(int process, const std::string& id, const std::string& who, std::uint32_t score,
               std::int64_t at) {
        RoundRow r;
        r.id = id;
        r.player = who;
        r.ticketNonce = "ticket-" + id;
        r.level = 1;
        r.score = score;
        r.frames = 600;
        r.atMs = at;
        r.record = {1};
        r.boards = {{"level:1", "all"}};
        ASSERT_EQ(storageOf(process).storeRound(r), StoreOutcome::Stored);
    }
    // The names and scores of board 1's all-time top, as `reader` answers it.
    std::vector<std::pair<std::string, int>> top(BoardReader& reader, int limit = 50) {
        HttpRequest request;
        request.method = "GET";
        request.query = {{"window", "all"}, {"limit", std::to_string(limit)}};
        const HttpResponse r = reader.read(request, "1", std::nullopt);
        EXPECT_EQ(r.status, 200u) << r.body;
        std::vector<std::pair<std::string, int>> out;
        const json body = json::parse(r.body, nullptr, false);
        for (const json& e : body.value("entries", json::array()))
            out.emplace_back(e.value("name", ""), e.value("score", -1));
        return out;
    }

    std::string db_, folder_;
    ServerContext contexts_[2];
    std::unique_ptr<BoardReader> first_, second_;
};

using Top = std::vector<std::pair<std::string, int>>;

TEST_F(SharedBoardTest, WhatOneProcessKeepsFollowsEveryChangeTheOtherMakes) {
    player("ann000");
    player("bob000");
    EXPECT_EQ(top(*first_), Top{});
    round(1, "r1", "ann000", 10, 1000);
    EXPECT_EQ(top(*first_), (Top{{"Player ann000", 10}}));
    EXPECT_EQ(top(*second_), (Top{{"Player ann000", 10}}));

    round(1, "r2", "bob000", 20, 2000);
    EXPECT_EQ(top(*first_), (Top{{"Player bob000", 20}, {"Player ann000", 10}}));
    // A limit takes the first rows of what is kept.
    EXPECT_EQ(top(*first_, 1), (Top{{"Player bob000", 20}}));

    // A round that moves no best leaves the board as it was; a better one moves it.
    round(0, "r3", "ann000", 5, 3000);
    EXPECT_EQ(top(*second_), (Top{{"Player bob000", 20}, {"Player ann000", 10}}));
    round(0, "r4", "ann000", 30, 4000);
    EXPECT_EQ(top(*second_), (Top{{"Player ann000", 30}, {"Player bob000", 20}}));
    EXPECT_EQ(top(*first_), (Top{{"Player ann000", 30}, {"Player bob000", 20}}));

    // A new name shows on the boards the player is on, in both processes.
    const int tag = storageOf(1).setName("bob000", "Bob");
    ASSERT_GT(tag, 0);
    const std::string bob = "Bob#" + std::to_string(tag);
    EXPECT_EQ(top(*first_), (Top{{"Player ann000", 30}, {bob, 20}}));
    EXPECT_EQ(top(*second_), (Top{{"Player ann000", 30}, {bob, 20}}));
}

TEST_F(SharedBoardTest, EveryChangeToWhatABoardShowsBumpsItsGeneration) {
    const BoardKey all{"level:1", "all"};
    player("ann000");
    player("cid000");
    EXPECT_EQ(storageOf(0).generation(all), 0);
    round(1, "r1", "ann000", 10, 1000);
    const std::int64_t afterFirst = storageOf(0).generation(all);
    EXPECT_GT(afterFirst, 0);
    round(1, "r2", "ann000", 10, 2000); // an equal score: ann keeps the earlier round
    EXPECT_EQ(storageOf(0).generation(all), afterFirst);
    // A name given to a player on no board changes no board.
    storageOf(1).setName("cid000", "Cid");
    EXPECT_EQ(storageOf(0).generation(all), afterFirst);
    storageOf(1).setName("ann000", "Ann");
    EXPECT_GT(storageOf(0).generation(all), afterFirst);
    EXPECT_EQ(storageOf(0).generation({"level:1", "2027-W01"}), 0);
}

} // namespace
