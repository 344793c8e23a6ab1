// The online services against a real brimvex-server process on a free port (SQLite): sign-in, tickets,
// a round's record reaching the board with the server's score, the queue across a stopped server and a
// restart of the game, refusals, and a server that is not there.
#include "platform/services/OnlineGameServices.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayRecord.h"
#include "support/ChildRun.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test a running server and an empty directory for the profile. The tests drive the
// services through tickUntil; dropping one launch and making another on the same profile_ stands
// for a restart of the game.
class OnlineGameServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests in one
        // process share the name, so what an earlier one left is removed first.
        dir_ = fs::temp_directory_path() / ("brimvex-online-services-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        profile_ = (dir_ / "profile.db").string();
        // A fatal failure here makes gtest skip the test body, so no test runs without its server.
        ASSERT_TRUE(server_.start()) << server_.log();
    }
    // Runs after the test body has returned, so the services it held are destroyed before their
    // profile is deleted.
    void TearDown() override { fs::remove_all(dir_); }

    // Each call builds new services with a client of their own; what a second launch remembers of
    // the first comes from the profile.
    std::unique_ptr<pf::OnlineGameServices> launch() {
        return std::make_unique<pf::OnlineGameServices>(server_.url(), profile_,
                                                        pf::HttpClient::makeSystem());
    }
    // Ticks the services in real time until `done` holds, for at most `seconds`.
    static bool tickUntil(pf::OnlineGameServices& s, const std::function<bool()>& done, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is checked before the deadline, so success on the last tick still counts,
        // and a condition that already holds returns true without a tick.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            s.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static bool signIn(pf::OnlineGameServices& s) {
        s.signIn();
        return tickUntil(s, [&] { return s.isSignedIn(); });
    }
    // A round played by the bot on exactly `seed`, as the game records it.
    std::vector<std::uint8_t> playRound(unsigned level, std::uint64_t seed, ReplayRecord& record) {
        const fs::path out = dir_ / ("round-" + std::to_string(seed));
        const ChildResult r =
            runChild({BRIMVEX_BINARY, "sim", "--level", std::to_string(level), "--seed", std::to_string(seed),
                      "--rounds", "1", "--bot", "--record", out.string()},
                     {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns one.
        EXPECT_EQ(r.status, 0) << r.err;
        std::string error;
        // One round is asked for, so the first file found is taken as its record. The caller gets
        // the bytes as the result and the decoded record, with its score and seed, through the
        // parameter.
        for (const auto& file : fs::directory_iterator(out)) {
            EXPECT_TRUE(ReplayFile::read(file.path().string(), record, error)) << error;
            return ReplayFile::encode(record);
        }
        ADD_FAILURE() << "sim wrote no record";
        return {};
    }
    nlohmann::json board(unsigned level) const {
        const pf::HttpResponse r =
            server_.get("/v1/boards/" + std::to_string(level) + "?window=all&limit=10");
        // With exceptions off, a body that is not JSON becomes a discarded value. Its contains()
        // is false, so the tests fail on their own check and not on a throw.
        return nlohmann::json::parse(r.body, nullptr, false);
    }
    // Rounds the server has stored, and how many different tickets they carry.
    std::pair<int, int> storedRounds() const {
        sqlite3* db = nullptr;
        // Stays at -1 when the database cannot be read, which no real count can equal.
        std::pair<int, int> counts{-1, -1};
        if (sqlite3_open_v2(server_.database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            // Equal counts mean that no ticket was stored twice: three rounds on two tickets would
            // give {3, 2}.
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(DISTINCT ticket) FROM rounds", -1, &st,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                counts = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
            sqlite3_finalize(st);
        }
        // Outside the if because SQLite usually hands back a handle even when opening fails, and
        // that handle has to be closed too. Closing a null one does nothing.
        sqlite3_close(db);
        return counts;
    }

    ServerProcess server_;
    fs::path dir_;
    std::string profile_;
};

TEST_F(OnlineGameServicesTest, theFirstLaunchMakesAPlayerThatTheNextLaunchKeeps) {
    std::string id;
    {
        auto first = launch();
        EXPECT_FALSE(first->isSignedIn());
        ASSERT_TRUE(signIn(*first)) << server_.log();
        id = first->playerId();
        EXPECT_FALSE(id.empty());
    }
    auto second = launch();
    // Signed in from the profile, before any answer: no second player is made.
    EXPECT_TRUE(second->isSignedIn());
    EXPECT_EQ(second->playerId(), id);
}

TEST_F(OnlineGameServicesTest, aTicketedRoundIsOnTheBoardWithTheServersScore) {
    // Capture begins before the launch so that it covers all sign-in output. The result is kept in
    // a bool and asserted only after the capture has ended, since a failed ASSERT would return
    // with stderr still captured.
    testing::internal::CaptureStderr();
    auto services = launch();
    const bool signedIn = signIn(*services);
    const std::string signInOutput = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(signedIn);
    // The secret is in the profile, and in no line the game writes.
    const std::string secret =
        pf::OnlineStore(profile_).player(server_.url()).value_or(pf::OnlineStore::Player{}).secret;
    // A player missing from the profile has no secret after value_or; the length check stops the
    // test before the search below.
    ASSERT_GE(secret.size(), 32u);
    EXPECT_EQ(signInOutput.find(secret), std::string::npos);
    services->prepareRound(2);
    ASSERT_TRUE(tickUntil(*services,
                          [&] { return services->ticketsFor(2) == pf::OnlineGameServices::TICKET_STOCK; }));
    // The round must be played on the seed of the ticket just taken, as the server checks the
    // record against that ticket.
    const std::optional<std::uint64_t> seed = services->takeRoundSeed(2);
    ASSERT_TRUE(seed);
    ReplayRecord record;
    const std::vector<std::uint8_t> bytes = playRound(2, *seed, record);
    services->roundRecorded(2, record.seed, bytes);
    // The round counts as pending at once, before a tick has had the chance to send it.
    EXPECT_EQ(services->pendingRequests(), 1u);
    ASSERT_TRUE(tickUntil(
        *services, [&] { return services->pendingRequests() == 0; }, 60))
        << server_.log();
    const nlohmann::json b = board(2);
    // contains() has to come first: operator[] on a const JSON object must not be given a key that
    // is absent.
    ASSERT_TRUE(b.contains("entries") && b["entries"].size() == 1) << b.dump() << server_.log();
    EXPECT_EQ(b["entries"][0]["score"], record.score);
    EXPECT_EQ(storedRounds(), std::make_pair(1, 1));
}

TEST_F(OnlineGameServicesTest, roundsPlayedWhileTheServerIsDownAreAllStoredOnceAfterItStarts) {
    std::uint32_t best = 0;
    {
        auto services = launch();
        ASSERT_TRUE(signIn(*services));
        services->prepareRound(0);
        ASSERT_TRUE(tickUntil(
            *services, [&] { return services->ticketsFor(0) == pf::OnlineGameServices::TICKET_STOCK; }));
        // Stopped only once the stock is full, because tickets come from the server. The rounds
        // below then live on that stock alone.
        server_.stop();
        for (std::size_t i = 0; i < pf::OnlineGameServices::TICKET_STOCK; ++i) {
            const std::optional<std::uint64_t> seed = services->takeRoundSeed(0);
            ASSERT_TRUE(seed) << "round " << i;
            ReplayRecord record;
            const std::vector<std::uint8_t> bytes = playRound(0, *seed, record);
            services->roundRecorded(0, record.seed, bytes);
            best = std::max(best, record.score);
            // The server is down: every try fails and the queue waits.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            // The condition is only the passing of time, so the result says nothing and is
            // ignored; the call gives the services 300 ms of failed tries.
            tickUntil(*services, [&] { return std::chrono::steady_clock::now() > until; });
        }
        EXPECT_EQ(services->pendingRequests(), pf::OnlineGameServices::TICKET_STOCK);
        // The game ends here (a restart); the queue stays in the profile.
    }
    ASSERT_TRUE(server_.start()) << server_.log();
    // No signIn() here: the player, like the queue, comes from the profile.
    auto restarted = launch();
    EXPECT_EQ(restarted->pendingRequests(), pf::OnlineGameServices::TICKET_STOCK);
    ASSERT_TRUE(tickUntil(
        *restarted, [&] { return restarted->pendingRequests() == 0; }, 90))
        << server_.log();
    const int stock = static_cast<int>(pf::OnlineGameServices::TICKET_STOCK);
    EXPECT_EQ(storedRounds(), std::make_pair(stock, stock));
    const nlohmann::json b = board(0);
    ASSERT_TRUE(b.contains("entries") && b["entries"].size() == 1) << b.dump();
    // All the rounds are stored, yet the board has one entry for the player, holding the best
    // score among them.
    EXPECT_EQ(b["entries"][0]["score"], best);
}

TEST_F(OnlineGameServicesTest, aRoundTheServerRefusesIsDroppedWithOneLineSayingWhy) {
    auto services = launch();
    ASSERT_TRUE(signIn(*services));
    services->prepareRound(0);
    ASSERT_TRUE(tickUntil(*services, [&] { return services->ticketsFor(0) > 0; }));
    const std::optional<std::uint64_t> seed = services->takeRoundSeed(0);
    ASSERT_TRUE(seed);
    // A round of another level on the ticket's seed: the server's check refuses it for good.
    ReplayRecord record;
    const std::vector<std::uint8_t> bytes = playRound(1, *seed, record);
    testing::internal::CaptureStderr();
    services->roundRecorded(0, *seed, bytes);
    // Kept in a bool for the same reason as at sign-in: the capture has to end before an ASSERT
    // can return.
    const bool sent = tickUntil(
        *services, [&] { return services->pendingRequests() == 0; }, 60);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sent) << server_.log();
    std::size_t lines = 0;
    for (std::size_t at = err.find("refused a round"); at != std::string::npos;
         at = err.find("refused a round", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << err;
    // Zero also shows that the database was read, since a failed read would give -1. The queue
    // emptied because the round was dropped, not stored.
    EXPECT_EQ(storedRounds().first, 0);
}

TEST_F(OnlineGameServicesTest, withNoServerThereTheRoundStartsAtOnceOnALocalSeed) {
    // Stopped before the launch, so the services never get a player or a ticket.
    server_.stop();
    auto services = launch();
    services->signIn();
    services->prepareRound(0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    tickUntil(*services, [&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_FALSE(services->isSignedIn());
    const auto before = std::chrono::steady_clock::now();
    // An empty result tells the caller to choose a seed itself. The time limit below shows that
    // the call does not wait for the network.
    EXPECT_FALSE(services->takeRoundSeed(0));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(16));
}

} // namespace
