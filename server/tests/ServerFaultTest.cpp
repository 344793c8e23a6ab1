// Faults under load, each with nothing acknowledged lost and nothing counted twice: the server killed at
// random moments while clients retry, the database restarted under it, and a full disk.
#include "support/PgCluster.h"
#include "support/StoredRounds.h"
#include "support/TestServer.h"
#include "support/Workload.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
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

// SIGKILLs of one server while 50 clients submit `count` rounds and retry, batch after batch until
// `minKills` were made. The kills follow the answers, not the clock: the answers still to come are shared
// out over the kills still to make, and each kill comes after a random number of answers, at most its
// share. So the kills spread over the whole batch however fast the rounds are checked, and each one finds
// the other clients' submissions anywhere between being read, checked and committed. The share after the
// last kill runs undisturbed, which shows the server whole again.
void killCampaign(std::vector<std::string> options, int count, int minKills) {
    for (const char* o : {"--workers", "4", "--requests-per-address", "0", "--requests-per-player", "0",
                          "--connections-per-address", "1000"})
        options.emplace_back(o);
    TestServer server({options});
    ASSERT_TRUE(server.ready()) << server.error();
    std::mt19937 random(static_cast<unsigned>(std::random_device{}()));
    std::vector<Submission> all;
    Workload::Outcome outcome;
    int kills = 0;
    const auto began = std::chrono::steady_clock::now();
    // A batch whose clients gave up before its last kill leaves the rest of the kills to another batch.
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
        while (kills < minKills) {
            // The answers left are shared out again after every restart: answers sent just before a kill
            // still arrive after it, and the clients get rounds through the new server before the test
            // sees it. When they use up a batch before its kills are made, the next batch takes the rest.
            const std::size_t seen = batchOutcome.answered, left = some.size() - std::min(seen, some.size());
            const std::size_t stretch = std::max<std::size_t>(1, left / (minKills - kills + 1));
            const std::size_t answers = seen + std::uniform_int_distribution<std::size_t>(1, stretch)(random);
            while (!done && batchOutcome.answered < answers)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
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
    std::cout
        << "kills " << kills << ", retries " << outcome.retries << ", rounds " << all.size() << ", "
        << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()
        << " s" << std::endl;
}

TEST(ServerFaultTest, KilledAtRandomMomentsItLosesNothingAcknowledgedAndCountsNothingTwice) {
    killCampaign({}, setting("BRIMVEX_FAULT_SUBMISSIONS", 600), setting("BRIMVEX_FAULT_KILLS", 100));
}

// With checks in processes of their own, a kill also leaves checks running in children of the dead
// server and the pipes to them broken; the next server must still take every retried round once.
TEST(ServerFaultTest, WithChecksInOtherProcessesKillsLoseNothingAcknowledgedAndCountNothingTwice) {
    killCampaign({"--verifier", "process"}, 200, 20);
}

TEST(ServerFaultTest, PostgresqlRestartedUnderLoadGives503sThenRecoversWithoutARestart) {
    std::string error;
    const std::string db = PgCluster::shared().freshDatabase(error);
    ASSERT_FALSE(db.empty()) << error;
    TestServer server({{"--workers", "4", "--requests-per-address", "0", "--requests-per-player", "0"}, db});
    ASSERT_TRUE(server.ready()) << server.error();
    const std::vector<Submission> all = Workload::prepare(server.http(), 120, 10, 0, error);
    ASSERT_TRUE(error.empty()) << error;
    Workload::Outcome outcome;
    std::atomic<bool> done{false};
    // Ten clients, each starting a submission every 100 ms: the batch lasts over a second undisturbed,
    // so the database goes away with most of it still to come, however fast the checks are.
    std::thread clients([&] {
        Workload::submitAll(server.port(), all, 10, 120, outcome, std::chrono::milliseconds(100));
        done = true;
    });
    while (!done && outcome.answered < 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(PgCluster::shared().stopFast());
    EXPECT_LT(outcome.answered.load(), all.size()) << "the batch was over before the database stopped";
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
