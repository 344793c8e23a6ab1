// The game started against a real brimvex-server (a process of this test, SQLite, a free port): the first
// launch signs in, and a round started by a tap on the finger strip, where the menu draws it, ends up on
// the server's board with the score the server's own re-play gives, which is the score the game showed.
#include "e2e/OnlineScreenGame.h"

#include "app/LaunchOptions.h"
#include "platform/services/OnlineGameServices.h"
#include "replay/ReplayFile.h"
#include "spikes/parser/LevelTemplate.h"
#include "support/ServerProcess.h"
#include "utils/GameServicesHandler.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class OnlineRound : public OnlineScreenGame {
  protected:
    // The server's count of rounds it played again and took.
    static unsigned acceptedRounds() {
        const std::string metrics = server->get("/metrics").body;
        const std::string line = "brimvex_verifications_total{result=\"accepted\"} ";
        const std::size_t at = metrics.find(line);
        return at == std::string::npos ? 0 : unsigned(std::stoul(metrics.substr(at + line.size())));
    }
};

TEST_F(OnlineRound, theFirstLaunchSignsInAndATappedRoundIsOnTheBoardWithItsScore) {
    ASSERT_TRUE(serverStarted) << server->log();
    pf::OnlineGameServices* services = online();
    ASSERT_NE(services, nullptr) << "--server did not choose the online services";
    ASSERT_TRUE(playUntil([] { return GameServicesHandler::getInstance().isAuthenticated(); }))
        << server->log();
    const unsigned level = game().getCurrentLevel()->getId();
    ASSERT_TRUE(playUntil([&] { return services->ticketsFor(level) > 0; })) << server->log();

    tapTheFingerStrip();
    frames(2);
    ASSERT_FALSE(game().isMenuState()) << "the tap on the finger strip started no round";
    ASSERT_TRUE(playUntilTheMenu());
    const unsigned score = round().getScore();
    const std::uint64_t seed = round().getRoundSeed();
    ASSERT_TRUE(playUntil([&] { return services->pendingRequests() == 0; }, 60)) << server->log();

    const pf::HttpResponse answer =
        server->get("/v1/boards/" + std::to_string(level) + "?window=all&limit=10");
    const nlohmann::json board = nlohmann::json::parse(answer.body, nullptr, false);
    ASSERT_TRUE(board.contains("entries") && board["entries"].size() == 1) << answer.body << server->log();
    EXPECT_EQ(board["entries"][0]["score"], score);
    // The round on the board is the one played here, on its ticket's seed.
    const std::string id = board["entries"][0].value("round", "");
    const pf::HttpResponse kept = server->get("/v1/rounds/" + id + "/record");
    ReplayRecord record;
    std::string error;
    ASSERT_TRUE(
        ReplayFile::decode(std::vector<std::uint8_t>(kept.body.begin(), kept.body.end()), record, error))
        << error;
    EXPECT_EQ(record.seed, seed);
    EXPECT_EQ(record.level, level);
    EXPECT_EQ(record.score, score);
    std::printf("the round's score: %u, on seed %llu\n", score, static_cast<unsigned long long>(seed));
}

// The game carries a round's end over to the next one (the ball's resting place, the bonus delay and the
// most bonuses at once, the score the panel still shows); the server takes such later rounds too, so every
// round of a launch is ranked, not only its first.
TEST_F(OnlineRound, everyRoundOfALaunchIsTakenByTheServerNotOnlyItsFirst) {
    ASSERT_TRUE(serverStarted) << server->log();
    pf::OnlineGameServices* services = online();
    ASSERT_NE(services, nullptr) << "--server did not choose the online services";
    ASSERT_TRUE(playUntil([] { return GameServicesHandler::getInstance().isAuthenticated(); }))
        << server->log();
    const unsigned level = game().getCurrentLevel()->getId();
    const unsigned before = acceptedRounds();
    constexpr unsigned ROUNDS = 3;
    for (unsigned i = 0; i < ROUNDS; ++i) {
        ASSERT_TRUE(playUntil([&] { return services->ticketsFor(level) > 0; })) << server->log();
        tapTheFingerStrip();
        frames(2);
        ASSERT_FALSE(game().isMenuState()) << "the tap on the finger strip started no round " << i;
        ASSERT_TRUE(playUntilTheMenu());
    }
    ASSERT_TRUE(playUntil([&] { return services->pendingRequests() == 0; }, 60)) << server->log();
    const std::string metrics = server->get("/metrics").body;
    EXPECT_EQ(acceptedRounds(), before + ROUNDS) << metrics << server->log();
    EXPECT_EQ(metrics.find("reason=\"start-state\""), std::string::npos) << metrics;
}

} // namespace
