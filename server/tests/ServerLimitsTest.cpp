// Every bound of the server, each a setting, answered with a clear status instead of a crash or an
// unbounded allocation; a full verification queue; a stop that finishes what it acknowledged.
#include "support/Rounds.h"
#include "support/TestServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using nlohmann::json;
using namespace Rounds;
namespace asio = boost::asio;

namespace {

// Text that is not JSON gives a discarded value here instead of a parse exception.
json parse(const HttpResult& r) {
    return json::parse(r.body, nullptr, false);
}

// A raw connection, for clients that do not behave.
class RawConnection {
  public:
    // Connects at once but sends nothing, so a bare object is an idle client holding a connection.
    explicit RawConnection(unsigned short port) : socket_(io_) {
        socket_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    void send(const std::string& text) { asio::write(socket_, asio::buffer(text)); }
    // Everything until the server closes the connection (or `timeoutMs` passes).
    std::string readToEnd(int timeoutMs) {
        std::string all;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // A blocking read could wait past the deadline on a silent server. Without blocking, an
        // empty socket reports would_block and the loop looks at the clock again.
        socket_.non_blocking(true);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            boost::system::error_code ec;
            const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            // End of stream and a reset both count as closed. Running into the deadline does not
            // set the flag, which is how callers tell a cut-off from a server that just kept
            // waiting.
            if (ec) {
                closed_ = true;
                break;
            }
            all.append(buffer, n);
        }
        return all;
    }
    bool closed() const { return closed_; }

  private:
    // The socket is built on this context, so the context must be declared first and so destroyed
    // last.
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
    bool closed_ = false;
};

// The game behind a pause, so that a round's check lasts long enough to be caught in the middle.
std::string slowGame(const std::string& folder, double seconds) {
    // The script passes its arguments on and ends in exec, so the game takes over the same process
    // once the pause is over. The stream is a temporary, closed at the end of its statement, so
    // the script is complete before anyone runs it.
    const std::string path = folder + "/slow-game";
    std::ofstream(path) << "#!/bin/sh\nsleep " << seconds << "\nexec " << BRIMVEX_BINARY << " \"$@\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(ServerLimitsTest, OversizedHeadersAndSlowClientsAreCutOff) {
    TestServer server(
        {{"--header-timeout-ms", "300", "--body-timeout-ms", "500", "--max-header-bytes", "2048"}});
    ASSERT_TRUE(server.ready()) << server.error();
    // The padding alone is 4000 bytes, against a limit of 2048 for the headers.
    const HttpResult big =
        server.http().request("GET", "/v1/health", "", "", "", {{"X-Padding", std::string(4000, 'x')}});
    EXPECT_EQ(big.status, 431u) << big.error;
    EXPECT_EQ(parse(big)["reason"], "header-too-large");

    RawConnection slow(server.port());
    // The blank line that ends the headers is left out, so the request never completes and the
    // header timeout of 300 ms has to end it.
    slow.send("GET /v1/health HTTP/1.1\r\nHost: x\r\n");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(slow.readToEnd(5000), "");
    EXPECT_TRUE(slow.closed());
    // The bound lies well above the timeout but below the 5 seconds readToEnd would wait.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));

    // A body announced and never sent is cut off by the body timeout.
    RawConnection stalled(server.port());
    // The headers are complete this time, and one byte of the promised 100 follows, so it is the
    // body that stalls.
    stalled.send("POST /v1/players HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
    stalled.readToEnd(5000);
    EXPECT_TRUE(stalled.closed());
    EXPECT_EQ(server.http().get("/v1/health").status, 200u);
}

TEST(ServerLimitsTest, ConnectionsAndRequestsPerAddressAndPerPlayerAreBounded) {
    TestServer server(
        {{"--connections-per-address", "3", "--requests-per-address", "12", "--requests-per-player", "4"}});
    ASSERT_TRUE(server.ready()) << server.error();
    {
        // These take all three connections the address may have, so the request below is one too
        // many. Leaving the block closes them.
        std::vector<std::unique_ptr<RawConnection>> idle;
        for (int i = 0; i < 3; ++i)
            idle.push_back(std::make_unique<RawConnection>(server.port()));
        const HttpResult over = server.http().get("/v1/health");
        EXPECT_EQ(over.status, 429u) << over.error;
        EXPECT_EQ(parse(over)["reason"], "too-many-connections");
    }
    // The server needs a moment to notice the closed connections before new ones are let in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Player ann = newPlayer(server.http());
    const Player bob = newPlayer(server.http());
    ASSERT_FALSE(bob.secret.empty());
    unsigned ok = 0, limited = 0;
    for (int i = 0; i < 6; ++i) {
        const HttpResult r = server.http().get("/v1/players/me", ann.secret);
        (r.status == 200 ? ok : limited) += 1;
        if (r.status == 429) EXPECT_EQ(parse(r)["reason"], "rate-limited");
    }
    // The minute may turn during the loop; then the count starts again.
    EXPECT_GE(ok, 4u);
    EXPECT_GE(limited, 1u);
    // Ann's requests must not use up bob's allowance, though both come from the same address.
    EXPECT_EQ(server.http().get("/v1/players/me", bob.secret).status, 200u);
    HttpResult last;
    // These come on top of the requests already made from this address, whose limit is 12.
    for (int i = 0; i < 12; ++i)
        last = server.http().get("/v1/health");
    EXPECT_EQ(last.status, 429u);
    // A missing header is read as 0 and fails the check, where at() alone would throw.
    EXPECT_GE(std::stoi(last.headers.count("Retry-After") ? last.headers.at("Retry-After") : "0"), 1);
}

TEST(ServerLimitsTest, AFullVerificationQueueAnswers503AndRetryAfter) {
    char folder[] = "/tmp/brimvex-server-slow-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    // Only a check in a process of its own can be slowed down from outside.
    TestServer server(
        {{"--workers", "1", "--verify-queue", "1", "--verifier", "process"}, "", slowGame(folder, 1.5)});
    ASSERT_TRUE(server.ready()) << server.error();
    const Player ann = newPlayer(server.http());
    std::vector<TicketAnswer> tickets;
    std::vector<Made> rounds;
    double longest = 0;
    for (int i = 0; i < 3; ++i) {
        tickets.push_back(ticket(server.http(), ann, R"({"level": 0})"));
        rounds.push_back(play(0, tickets.back().seed, 2));
        ASSERT_TRUE(rounds.back().error.empty());
        // A round sent sooner after its ticket than it takes to play would be refused as too fast.
        // Waiting once for the longest of the three covers them all.
        longest = std::max(longest, waitFor(rounds.back().record));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(longest * 1000) + 100));
    std::vector<std::future<HttpResult>> answers;
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop moves on while the task runs. The
        // vectors can be shared by reference, as they no longer change.
        answers.push_back(std::async(std::launch::async, [&, i] {
            return submit(server.http(), ann, tickets[i].ticket, rounds[i].bytes);
        }));
        // The gap keeps the order: the first round occupies the only worker, the second fills the
        // queue of one, and the third, about 400 ms in, finds it full while the first is still in
        // its pause of 1.5 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    unsigned stored = 0, full = 0;
    // Hence two rounds are stored, the waiting one included, and just one is turned away.
    for (auto& a : answers) {
        const HttpResult r = a.get();
        if (r.status == 201) ++stored;
        if (r.status == 503) {
            ++full;
            EXPECT_EQ(parse(r)["reason"], "queue-full");
            EXPECT_EQ(r.headers.count("Retry-After"), 1u);
        }
    }
    EXPECT_EQ(stored, 2u);
    EXPECT_EQ(full, 1u);
    EXPECT_NE(server.http().get("/metrics").body.find("brimvex_rejections_total{reason=\"queue-full\"} 1"),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(ServerLimitsTest, SigtermAnswersTheRoundsUnderWayThenStops) {
    char folder[] = "/tmp/brimvex-server-slow-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    TestServer server({{"--workers", "2", "--verifier", "process"}, "", slowGame(folder, 1.5)});
    ASSERT_TRUE(server.ready()) << server.error();
    const Player ann = newPlayer(server.http());
    const TicketAnswer t = ticket(server.http(), ann, R"({"level": 3})");
    const Made round = play(3, t.seed, 2);
    ASSERT_TRUE(round.error.empty());
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<int>(waitFor(round.record) * 1000) + 100));
    auto answer =
        std::async(std::launch::async, [&] { return submit(server.http(), ann, t.ticket, round.bytes); });
    // Half a second is enough for the round to arrive and falls inside the 1.5 second pause, so
    // the signal comes in the middle of the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    server.process().signal(SIGTERM);
    // The client must get its answer although the signal came first, and only then is the exit
    // awaited, with status 0 for an orderly stop.
    const HttpResult r = answer.get();
    EXPECT_EQ(r.status, 201u) << r.body << r.error;
    EXPECT_EQ(server.process().wait(10000), 0);
    EXPECT_NE(server.log().find("\"stopped\""), std::string::npos);
    // What was acknowledged is there after a restart.
    ASSERT_TRUE(server.restart()) << server.error();
    // Only one round was played on level 3, so the board must hold exactly that entry with its
    // recorded score.
    const json board = parse(server.http().get("/v1/boards/3"));
    ASSERT_EQ(board["entries"].size(), 1u);
    EXPECT_EQ(board["entries"][0]["score"], round.record.score);
    std::filesystem::remove_all(folder);
}

} // namespace
