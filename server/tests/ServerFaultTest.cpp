// Faults under load, each with nothing acknowledged lost and nothing counted twice: the server killed at
// random moments while clients retry, the database restarted under it, and a full disk.
#include "support/PgCluster.h"
#include "support/StoredRounds.h"
#include "support/TestServer.h"
#include "support/Workload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <thread>

using nlohmann::json;

namespace {

int setting(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Every submission was acknowledged, each is stored exactly once for its player, and each player's best
// on the board is the best of that player's rounds.
void expectEverythingOnce(const std::vector<Submission>& all, const Workload::Outcome& outcome,
                          const std::string& db) {
    EXPECT_TRUE(outcome.refused.empty())
        << outcome.refused.size() << " refused, first: " << outcome.refused.front();
    const std::set<std::string> acknowledged(outcome.acknowledged.begin(), outcome.acknowledged.end());
    EXPECT_EQ(acknowledged.size(), all.size());
    const StoredRounds stored = StoredRounds::read(db, "level:0");
    ASSERT_TRUE(stored.error.empty()) << stored.error;
    EXPECT_EQ(stored.playerOfRound.size(), all.size());
    std::map<std::string, std::uint32_t> best;
    for (const Submission& s : all) {
        ASSERT_EQ(stored.playerOfRound.count(s.id), 1u) << "acknowledged round lost: " << s.id;
        EXPECT_EQ(stored.playerOfRound.at(s.id), s.player.id);
        EXPECT_EQ(stored.scoreOfRound.at(s.id), s.score);
        best[s.player.id] = std::max(best[s.player.id], s.score);
    }
    EXPECT_EQ(stored.bestOfPlayer, best);
}

TEST(ServerFaultTest, KilledAtRandomMomentsItLosesNothingAcknowledgedAndCountsNothingTwice) {
    const int count = setting("BRIMVEX_FAULT_SUBMISSIONS", 600);
    const int minKills = setting("BRIMVEX_FAULT_KILLS", 100);
    // Checks in processes of their own keep a batch's submissions going long enough for its kills to land
    // among them; checked in the server's process, a batch is over after a few kills.
    TestServer server({{"--workers", "4", "--requests-per-address", "0", "--requests-per-player", "0",
                        "--connections-per-address", "1000", "--verifier", "process"}});
    ASSERT_TRUE(server.ready()) << server.error();
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    std::uniform_int_distribution<int> pause(20, 180);
    std::vector<Submission> all;
    Workload::Outcome outcome;
    int kills = 0;
    // Batches of submissions until enough kills were made: a fast machine finishes a batch before its
    // kills are done, a slow one takes longer to restart, and neither may decide how many kills are tried.
    // Within a batch the kills come at random moments; the submissions left after the last kill finish
    // undisturbed, which shows the server whole again.
    constexpr int MOST_BATCHES = 20;
    for (int batch = 0; batch < MOST_BATCHES && kills < minKills; ++batch) {
        std::string error;
        const std::vector<Submission> some = Workload::prepare(server.http(), count, 50, 0, error);
        ASSERT_TRUE(error.empty()) << error;
        Workload::Outcome batchOutcome;
        std::atomic<bool> done{false};
        std::thread clients([&] {
            Workload::submitAll(server.port(), some, 50, 600, batchOutcome);
            done = true;
        });
        while (!done && kills < minKills) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            if (done) break;
            server.process().signal(SIGKILL);
            server.process().wait(10000);
            ++kills;
            bool restarted = server.restart();
            for (int again = 0; again < 3 && !restarted; ++again)
                restarted = server.restart();
            if (!restarted) {
                ADD_FAILURE() << "the server did not start again: " << server.error();
                break;
            }
        }
        clients.join();
        ASSERT_TRUE(server.ready()) << server.error();
        all.insert(all.end(), some.begin(), some.end());
        outcome.acknowledged.insert(outcome.acknowledged.end(), batchOutcome.acknowledged.begin(),
                                    batchOutcome.acknowledged.end());
        outcome.refused.insert(outcome.refused.end(), batchOutcome.refused.begin(),
                               batchOutcome.refused.end());
        outcome.retries += batchOutcome.retries.load();
    }
    EXPECT_GE(kills, minKills);
    expectEverythingOnce(all, outcome, server.db());
    std::cout << "kills " << kills << ", retries " << outcome.retries << ", rounds " << all.size()
              << std::endl;
}

TEST(ServerFaultTest, PostgresqlRestartedUnderLoadGives503sThenRecoversWithoutARestart) {
    std::string error;
    const std::string db = PgCluster::shared().freshDatabase(error);
    ASSERT_FALSE(db.empty()) << error;
    // Checks in processes of their own take long enough that the submissions go on through the outage.
    TestServer server({{"--workers", "4", "--requests-per-address", "0", "--requests-per-player", "0",
                        "--verifier", "process"},
                       db});
    ASSERT_TRUE(server.ready()) << server.error();
    const std::vector<Submission> all = Workload::prepare(server.http(), 120, 10, 0, error);
    ASSERT_TRUE(error.empty()) << error;
    Workload::Outcome outcome;
    std::atomic<bool> done{false};
    std::thread clients([&] {
        Workload::submitAll(server.port(), all, 10, 120, outcome);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(PgCluster::shared().stopFast());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const HttpResult during = server.http().get("/v1/boards/0");
    EXPECT_EQ(during.status, 503u) << during.body;
    EXPECT_EQ(json::parse(during.body, nullptr, false).value("reason", ""), "storage-unavailable");
    ASSERT_TRUE(PgCluster::shared().start());
    clients.join();
    EXPECT_TRUE(server.process().running()) << "the server ended";
    EXPECT_GT(outcome.retries.load(), 0u);
    expectEverythingOnce(all, outcome, db);
}

TEST(ServerFaultTest, AFullDiskOnSqliteIsA503AndLosesNothingAcknowledged) {
    // The server under a file-size limit: once the database cannot grow, writes fail as on a full disk.
    char folder[] = "/tmp/brimvex-server-full-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string db = "sqlite:" + std::string(folder) + "/db";
    std::vector<Rounds::Player> made;
    unsigned full = 0;
    {
        TestServer::Options options{{}, db};
        TestServer server(options);
        ASSERT_TRUE(server.ready()) << server.error();
        server.process().signal(SIGTERM);
        server.process().wait(10000);
    }
    TestServer server(TestServer::Options{{"--requests-per-address", "0"}, db, "", true, "300000"});
    ASSERT_TRUE(server.ready()) << server.error();
    for (int i = 0; i < 5000 && full < 20; ++i) {
        const HttpResult r = server.http().request("POST", "/v1/players");
        if (r.status == 201) {
            const json j = json::parse(r.body);
            made.push_back({j["id"], j["secret"]});
        } else {
            EXPECT_EQ(r.status, 503u) << r.body;
            EXPECT_EQ(json::parse(r.body, nullptr, false).value("reason", ""), "storage-unavailable");
            ++full;
        }
    }
    EXPECT_EQ(full, 20u) << "the limit was never reached";
    EXPECT_GT(made.size(), 10u);
    EXPECT_EQ(server.http().get("/v1/health").status, 200u);
    server.process().signal(SIGTERM);
    EXPECT_EQ(server.process().wait(10000), 0)
        << server.log().substr(server.log().size() > 3000 ? server.log().size() - 3000 : 0);
    // Without the limit, every acknowledged player is there.
    TestServer after(TestServer::Options{{"--requests-per-address", "0"}, db});
    ASSERT_TRUE(after.ready()) << after.error();
    for (const Rounds::Player& p : made)
        ASSERT_EQ(after.http().get("/v1/players/me", p.secret).status, 200u) << p.id;
    std::filesystem::remove_all(folder);
}

} // namespace
