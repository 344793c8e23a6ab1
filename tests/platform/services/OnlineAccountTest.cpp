// The player's account and today's challenge against a real brimvex-server process on a free port
// (SQLite): a new name and the server's refusals of one, sign-out leaving no secret in the profile, unlocks
// reported (also when queued while the server was down), and a daily round ranked on the daily board.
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
#include <fstream>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using NameAnswer = pf::PlayerAccount::NameAnswer;

// Each test gets a server process and an empty profile folder of its own. The services are made in
// the test body, so they are destroyed before TearDown deletes the profile under them, while
// server_, a member, outlives them.
class OnlineAccountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder, and
        // remove_all clears what an earlier run with the same id left.
        dir_ = fs::temp_directory_path() / ("brimvex-online-account-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        profile_ = (dir_ / "profile.db").string();
        ASSERT_TRUE(server_.start()) << server_.log();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A second launch on the same profile_ stands for a restart of the game: what it still knows
    // of the player comes from that file.
    std::unique_ptr<pf::OnlineGameServices> launch() {
        return std::make_unique<pf::OnlineGameServices>(server_.url(), profile_,
                                                        pf::HttpClient::makeSystem());
    }
    // Answers come in through tick, so a test must keep ticking while it waits. done is asked
    // first, so a condition that already holds costs no tick; false means the time ran out.
    static bool tickUntil(pf::OnlineGameServices& s, const std::function<bool()>& done, double seconds = 20) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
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
    // The answer the account gives to a new name.
    static std::optional<NameAnswer> rename(pf::OnlineGameServices& s, const std::string& name) {
        // Stays empty if no callback comes before the wait ends, which is a different result from
        // NameAnswer::NoAnswer.
        std::optional<NameAnswer> answer;
        s.playerAccount()->changeName(name, [&](NameAnswer a) { answer = a; });
        EXPECT_FALSE(answer) << "answered before the call returned";
        tickUntil(s, [&] { return answer.has_value(); });
        return answer;
    }
    // Every byte of the profile's files (the database and its log), as text to search.
    std::string profileBytes() const {
        std::string all;
        // SQLite in WAL mode keeps fresh commits in the -wal file until a checkpoint, so the
        // database file alone could miss them. A file that does not exist adds nothing.
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(profile_ + suffix, std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
    nlohmann::json getJson(const std::string& path, const std::string& secret = {}) const {
        pf::HttpRequest r;
        r.url = server_.url() + path;
        if (!secret.empty()) r.headers.push_back("Authorization: Bearer " + secret);
        // With exceptions off, a body that is not JSON gives a discarded value, for which
        // contains() is false. perform hands back the response directly, so no ticks are needed.
        return nlohmann::json::parse(pf::CurlHttpClient::perform(r).body, nullptr, false);
    }
    std::string secret() const {
        // Read through a store of its own, not from the running services; empty when the profile
        // holds no player for this server.
        return pf::OnlineStore(profile_).player(server_.url()).value_or(pf::OnlineStore::Player{}).secret;
    }

    ServerProcess server_;
    fs::path dir_;
    std::string profile_;
};

TEST_F(OnlineAccountTest, aNewNameIsShownAndTheServersRefusalsSayWhy) {
    auto services = launch();
    ASSERT_TRUE(signIn(*services)) << server_.log();
    pf::PlayerAccount& account = *services->playerAccount();
    ASSERT_TRUE(tickUntil(*services, [&] { return !account.displayName().empty(); })) << server_.log();
    const std::string unnamed = account.displayName();
    EXPECT_EQ(unnamed.rfind("Player", 0), 0u) << unnamed;

    struct Case {
        std::string name;
        NameAnswer answer;
    };
    // The first name is 17 characters with its space, already too long, and 300 letters must get
    // the same answer as it does.
    const Case refused[] = {
        {"Seventeen letters", NameAnswer::TooLong},
        {std::string(300, 'a'), NameAnswer::TooLong},
        {"Ann\x01", NameAnswer::ControlCharacter},
        {"Ann\u200Bie", NameAnswer::ControlCharacter}, // a zero-width space: a format character
        {"", NameAnswer::Empty},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(rename(*services, c.name), c.answer) << c.name;
        EXPECT_EQ(account.displayName(), unnamed) << "a refused name changed the shown one";
    }
    // Taken means that the server took the name, not that somebody else has it: the shown name
    // becomes "Ann#" and a suffix.
    EXPECT_EQ(rename(*services, "Ann"), NameAnswer::Taken);
    EXPECT_EQ(account.displayName().rfind("Ann#", 0), 0u) << account.displayName();
    // The server's own view of the player is the shown one.
    EXPECT_EQ(getJson("/v1/players/me", secret()).value("display", ""), account.displayName());
}

TEST_F(OnlineAccountTest, aNameAskedForWithNoServerThereIsAnsweredAsNoAnswer) {
    auto services = launch();
    ASSERT_TRUE(signIn(*services)) << server_.log();
    // Stopped only after the sign-in, so that the rename alone meets a dead server.
    server_.stop();
    EXPECT_EQ(rename(*services, "Ann"), NameAnswer::NoAnswer);
}

TEST_F(OnlineAccountTest, signingOutLeavesNoSecretInTheProfileAndTheNextSignInIsANewPlayer) {
    std::string firstId, firstSecret;
    {
        auto services = launch();
        ASSERT_TRUE(signIn(*services)) << server_.log();
        firstId = services->playerId();
        firstSecret = secret();
        ASSERT_GE(firstSecret.size(), 32u);
        // Proves that the search finds the secret while it is there; without this, the check after
        // sign-out could pass by looking in the wrong place.
        ASSERT_NE(profileBytes().find(firstSecret), std::string::npos) << "the test reads the wrong files";
        services->prepareRound(1);
        ASSERT_TRUE(tickUntil(*services, [&] { return services->ticketsFor(1) > 0; }));
        // Gives sign-out something to drop: pendingRequests must be 0 right after it, with no tick
        // in between.
        services->unlockAchievement("not-an-achievement-in-flight");
        services->playerAccount()->signOut();
        EXPECT_FALSE(services->isSignedIn());
        EXPECT_FALSE(services->playerAccount()->isSignedIn());
        EXPECT_EQ(services->playerAccount()->displayName(), "");
        EXPECT_EQ(services->ticketsFor(1), 0u);
        EXPECT_EQ(services->pendingRequests(), 0u);
        // Nothing signs in by itself afterwards.
        for (int i = 0; i < 50; ++i)
            services->tick();
        EXPECT_FALSE(services->isSignedIn());
    }
    // Searched as raw bytes once the services are gone, because SQLite can leave deleted content
    // in free pages, where a query would not show it.
    EXPECT_EQ(profileBytes().find(firstSecret), std::string::npos) << "the secret is still in the profile";
    auto again = launch();
    EXPECT_FALSE(again->isSignedIn());
    ASSERT_TRUE(signIn(*again)) << server_.log();
    EXPECT_NE(again->playerId(), firstId);
    EXPECT_NE(secret(), firstSecret);
}

TEST_F(OnlineAccountTest, anUnlockQueuedWhileTheServerWasDownIsMarkedReportedOnceItIsTaken) {
    const std::string achievement = "CgkIq5Hh8tsWEAIQG6"; // the first of the settings' achievements
    auto services = launch();
    ASSERT_TRUE(signIn(*services)) << server_.log();
    server_.stop();
    services->unlockAchievement(achievement);
    EXPECT_FALSE(services->isReported(achievement));
    for (int i = 0; i < 20; ++i)
        services->tick();
    EXPECT_FALSE(services->isReported(achievement)) << "marked without the server's answer";
    // The services still use the address they got at launch, so the server has to come back on it
    // and still know the player for the queued unlock to be taken.
    ASSERT_TRUE(server_.start());
    ASSERT_TRUE(tickUntil(
        *services, [&] { return services->isReported(achievement); }, 90))
        << server_.log();
    const nlohmann::json list = getJson("/v1/players/me/achievements", secret());
    ASSERT_TRUE(list.contains("achievements")) << list.dump();
    // One entry, however many times the unlock was tried while the server was down.
    ASSERT_EQ(list["achievements"].size(), 1u) << list.dump();
    EXPECT_EQ(list["achievements"][0].value("id", ""), achievement);
    // The mark belongs to this player: a new one starts with none.
    services->signOut();
    EXPECT_FALSE(services->isReported(achievement));
}

TEST_F(OnlineAccountTest, todaysChallengeIsTheServersAndItsRoundIsRankedOnTheDailyBoard) {
    auto services = launch();
    pf::DailyChallenge& daily = *services->dailyChallenge();
    ASSERT_TRUE(signIn(*services)) << server_.log();
    ASSERT_TRUE(tickUntil(*services, [&] { return daily.today().has_value(); })) << server_.log();
    const nlohmann::json served = getJson("/v1/daily");
    const pf::DailyChallenge::Day day = *daily.today();
    EXPECT_EQ(day.date, served.value("date", ""));
    EXPECT_EQ(day.level, served.value("level", 99u));
    // The server sends the seed as text, which keeps all 64 bits; a JSON number read as a double
    // is exact only up to 2^53.
    EXPECT_EQ(std::to_string(day.seed), served.value("seed", ""));
    auto* online = dynamic_cast<pf::OnlineDailyChallenge*>(&daily);
    ASSERT_TRUE(tickUntil(*services, [&] { return online->hasTicket(); })) << server_.log();
    EXPECT_FALSE(daily.rank()) << "a rank before any daily round";

    const std::optional<std::uint64_t> seed = daily.takeRoundSeed();
    ASSERT_EQ(seed, day.seed);
    const fs::path out = dir_ / "daily";
    // A child process lets the bot play one round on the day's level and seed and records it. The
    // dummy SDL drivers let it run with no display or sound device.
    const ChildResult r =
        runChild({BRIMVEX_BINARY, "sim", "--level", std::to_string(day.level), "--seed",
                  std::to_string(day.seed), "--rounds", "1", "--bot", "--record", out.string()},
                 {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
    ASSERT_EQ(r.status, 0) << r.err;
    ReplayRecord record;
    std::string error;
    // One round was asked for, so the first entry in the folder is its record.
    ASSERT_TRUE(ReplayFile::read(fs::directory_iterator(out)->path().string(), record, error)) << error;
    services->roundRecorded(day.level, record.seed, ReplayFile::encode(record));
    ASSERT_EQ(services->pendingRequests(), 1u);
    ASSERT_TRUE(tickUntil(
        *services, [&] { return daily.rank().has_value(); }, 60))
        << server_.log();
    // This test's server has ranked a single player's single round, so the rank can only be 1.
    EXPECT_EQ(daily.rank(), 1u);
    const nlohmann::json board = getJson("/v1/boards/daily");
    ASSERT_TRUE(board.contains("entries") && board["entries"].size() == 1) << board.dump();
    EXPECT_EQ(board["entries"][0].value("score", -1), static_cast<int>(record.score));
    // It counts on the daily board, not on the level's own.
    const nlohmann::json level = getJson("/v1/boards/" + std::to_string(day.level));
    EXPECT_EQ(level.value("entries", nlohmann::json::array()).size(), 0u) << level.dump();
}

} // namespace
