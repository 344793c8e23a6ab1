// The API end to end against a real server process and real rounds recorded by the game: an honest round
// is ranked by its replay; every forgery is refused with its reason and leaves nothing stored.
#include "support/Rounds.h"
#include "support/TestServer.h"

#include "replay/ReplayRecord.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using nlohmann::json;
using namespace Rounds;

namespace {

json parse(const HttpResult& r) {
    return json::parse(r.body, nullptr, false);
}

void sleepSeconds(double s) {
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(std::ceil(s * 1000))));
}

// The angles of a record's frames, so that a test can change them and code them again.
std::vector<std::uint64_t> anglesOf(const ReplayRecord& record) {
    std::vector<std::uint64_t> angles;
    TurnReader reader(record);
    for (std::uint64_t a = 0; reader.next(a);)
        angles.push_back(a);
    return angles;
}

void setAngles(ReplayRecord& record, const std::vector<std::uint64_t>& angles) {
    TurnWriter writer;
    writer.start(record.startAngle);
    record.turns.clear();
    for (std::uint64_t a : angles)
        writer.write(a, record.turns);
}

std::uint64_t turnedBy(std::uint64_t bits, double radians) {
    double angle = 0;
    static_assert(sizeof angle == sizeof bits);
    std::memcpy(&angle, &bits, sizeof angle);
    angle += radians;
    std::uint64_t out = 0;
    std::memcpy(&out, &angle, sizeof out);
    return out;
}

class ServerRoundsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.error(); }
    json board(const std::string& query, const std::string& bearer = "") {
        const HttpResult r = server.http().get("/v1/boards/" + query, bearer);
        EXPECT_EQ(r.status, 200u) << r.body;
        return parse(r);
    }
    TestServer server;
};

TEST_F(ServerRoundsTest, AnHonestRoundIsRankedByItsReplayAndCanBeWatched) {
    const HttpClient& http = server.http();
    EXPECT_EQ(http.get("/v1/health").status, 200u);
    const Player ann = newPlayer(http);
    ASSERT_EQ(ann.secret.size(), 64u);
    const TicketAnswer t = ticket(http, ann, R"({"level": 1})");
    ASSERT_EQ(t.status, 201u);
    EXPECT_EQ(t.level, 1u);
    // The bot plays the round: accepted all the same, as a replay proves the round was played, not by whom.
    const Made round = play(1, t.seed, 2);
    ASSERT_TRUE(round.error.empty()) << round.error;
    EXPECT_EQ(round.record.seed, t.seed);
    sleepSeconds(waitFor(round.record));
    const HttpResult answer = submit(http, ann, t.ticket, round.bytes);
    ASSERT_EQ(answer.status, 201u) << answer.body;
    const json accepted = parse(answer);
    EXPECT_EQ(accepted["score"], round.record.score);
    EXPECT_EQ(accepted["rank"], 1);
    EXPECT_EQ(accepted["id"], idOf(round.bytes));

    // Sent again (a client retrying): the same round, not a second one.
    const HttpResult again = submit(http, ann, t.ticket, round.bytes);
    EXPECT_EQ(again.status, 201u);
    EXPECT_EQ(parse(again), accepted);

    for (const char* window : {"all", "week", "day"}) {
        const json b = board("1?window=" + std::string(window));
        ASSERT_EQ(b["entries"].size(), 1u) << window;
        EXPECT_EQ(b["entries"][0]["score"], round.record.score);
        EXPECT_EQ(b["entries"][0]["round"], accepted["id"]);
        EXPECT_EQ(b["entries"][0]["rank"], 1);
    }
    EXPECT_TRUE(board("0")["entries"].empty());
    const json mine = board("1?around=me", ann.secret);
    EXPECT_EQ(mine["rank"], 1);
    // Anyone may fetch the round's record: the very bytes that were sent.
    const HttpResult record = http.get("/v1/rounds/" + accepted["id"].get<std::string>() + "/record");
    EXPECT_EQ(record.status, 200u);
    EXPECT_EQ(record.headers.at("Content-Type"), "application/octet-stream");
    EXPECT_EQ(record.body, std::string(round.bytes.begin(), round.bytes.end()));
    const std::string metrics = http.get("/metrics").body;
    EXPECT_NE(metrics.find("brimvex_verifications_total{result=\"accepted\"} 1"), std::string::npos)
        << metrics;
}

TEST_F(ServerRoundsTest, ALaterRoundOfALaunchIsTakenFromWhereTheRoundBeforeLeftOff) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http);
    const TicketAnswer first = ticket(http, ann, R"({"level": 0})");
    const TicketAnswer second = ticket(http, ann, R"({"level": 0})");
    ASSERT_EQ(first.status, 201u);
    ASSERT_EQ(second.status, 201u);
    // Two rounds of one launch, each on its own ticket's seed.
    const std::vector<Made> run = playRun(0, {first.seed, second.seed}, 2);
    ASSERT_EQ(run.size(), 2u);
    for (const Made& m : run)
        ASSERT_TRUE(m.error.empty()) << m.error;
    EXPECT_EQ(run[1].record.seed, second.seed);
    // The second round starts where the first one's ball came to rest and from the score it ended on, not
    // as a fresh round does.
    ASSERT_FALSE(run[1].record.ballAtCentre);
    EXPECT_EQ(run[1].record.openingScore, run[0].record.score);
    sleepSeconds(waitFor(run[0].record) + waitFor(run[1].record));
    for (std::size_t i = 0; i < run.size(); ++i) {
        const HttpResult r = submit(http, ann, (i == 0 ? first : second).ticket, run[i].bytes);
        ASSERT_EQ(r.status, 201u) << "round " << i + 1 << ": " << r.body;
        EXPECT_EQ(parse(r)["score"], run[i].record.score);
    }
}

struct Forgery {
    const char* name;
    // Makes the bytes to send from an honest round of the ticket's seed (or not), given the ticket.
    std::function<std::vector<std::uint8_t>(const Made& honest, const TicketAnswer& t)> bytes;
    unsigned status;
    const char* reason;
};

TEST_F(ServerRoundsTest, EveryForgeryIsRefusedWithItsReasonAndNothingIsStored) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http);
    const auto edited = [](std::function<void(ReplayRecord&)> edit) {
        return [edit](const Made& honest, const TicketAnswer&) {
            ReplayRecord r = honest.record;
            edit(r);
            return encode(r);
        };
    };
    const std::vector<Forgery> table = {
        {"score edited", edited([](ReplayRecord& r) { r.score += 5; }), 422, "replay-mismatch"},
        {"a frame's turn edited", edited([](ReplayRecord& r) {
             std::vector<std::uint64_t> angles = anglesOf(r);
             // From the twentieth frame on the figure stands a quarter turn away from where it was played.
             for (std::size_t i = 20; i < angles.size(); ++i)
                 angles[i] = turnedBy(angles[i], 1.5707963267948966);
             setAngles(r, angles);
         }),
         422, "replay-mismatch"},
        {"turns cut short", edited([](ReplayRecord& r) {
             std::vector<std::uint64_t> angles = anglesOf(r);
             angles.resize(angles.size() / 2);
             setAngles(r, angles);
             r.frames = static_cast<std::uint32_t>(angles.size());
         }),
         422, "replay-mismatch"},
        {"random bytes",
         [](const Made&, const TicketAnswer&) {
             std::vector<std::uint8_t> noise(3000);
             for (std::size_t i = 0; i < noise.size(); ++i)
                 noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
             return noise;
         },
         400, "bad-record"},
        {"other version", edited([](ReplayRecord& r) { r.gameVersion = "0.9.0"; }), 422, "other-version"},
        {"other seed", [](const Made&, const TicketAnswer& t) { return play(t.level, t.seed + 1, 2).bytes; },
         422, "seed-mismatch"},
        {"other level", [](const Made&, const TicketAnswer& t) { return play(t.level + 1, t.seed, 2).bytes; },
         422, "level-mismatch"},
        // The level's bonus kinds all set a delay of 1, and its schedules allow one bonus at a time.
        {"impossible start state: a delay no bonus kind sets",
         edited([](ReplayRecord& r) { r.bonusDelay = 2; }), 422, "start-state"},
        {"more bonuses at once than any schedule", edited([](ReplayRecord& r) { r.maxBonuses = 2; }), 422,
         "start-state"},
        {"second-chance answer added", edited([](ReplayRecord& r) {
             r.secondChance = ReplayRecord::SecondChance{r.frames > 1 ? r.frames - 1 : 0, true, r.startAngle};
         }),
         422, "replay-mismatch"},
        {"too large",
         [](const Made& honest, const TicketAnswer&) {
             std::vector<std::uint8_t> big = honest.bytes;
             big.resize(65 * 1024 + 1, 0);
             return big;
         },
         413, "too-large"},
    };
    // Every ticket first, then every round, then one wait: each round is then submitted no sooner than it
    // lasted.
    std::vector<TicketAnswer> tickets;
    std::vector<std::vector<std::uint8_t>> bytes;
    double longest = 0;
    for (const Forgery& f : table) {
        tickets.push_back(ticket(http, ann, R"({"level": 2})"));
        ASSERT_EQ(tickets.back().status, 201u);
        const Made honest = play(2, tickets.back().seed, 2);
        ASSERT_TRUE(honest.error.empty()) << honest.error;
        longest = std::max(longest, waitFor(honest.record));
        bytes.push_back(f.bytes(honest, tickets.back()));
        ASSERT_FALSE(bytes.back().empty()) << f.name;
    }
    sleepSeconds(longest + 0.2);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const HttpResult r = submit(http, ann, tickets[i].ticket, bytes[i]);
        EXPECT_EQ(r.status, table[i].status) << table[i].name << ": " << r.body;
        const json j = parse(r);
        EXPECT_EQ(j.value("reason", ""), table[i].reason) << table[i].name << ": " << r.body;
        EXPECT_FALSE(j.value("error", "").empty()) << table[i].name;
        EXPECT_EQ(http.get("/v1/rounds/" + idOf(bytes[i])).status, 404u) << table[i].name;
    }
    for (unsigned level = 0; level < 4; ++level)
        EXPECT_TRUE(board(std::to_string(level))["entries"].empty()) << level;
}

TEST_F(ServerRoundsTest, TicketsAreUsedOnceByTheirOwnPlayerAndNeverEarly) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http), bob = newPlayer(http);
    const TicketAnswer t = ticket(http, ann, R"({"level": 0})");
    const Made first = play(0, t.seed, 2);
    ASSERT_TRUE(first.error.empty()) << first.error;
    // Another round on the same seed: the figure left still, or the bot giving up later.
    Made second;
    for (const auto& [maxTime, bot] :
         std::vector<std::pair<double, bool>>{{2, false}, {5, true}, {9, true}, {5, false}}) {
        second = play(0, t.seed, maxTime, bot);
        if (second.error.empty() && second.bytes != first.bytes) break;
    }
    ASSERT_TRUE(second.error.empty()) << second.error;
    ASSERT_NE(first.bytes, second.bytes);
    // A long round sent at once after its ticket.
    const TicketAnswer quick = ticket(http, ann, R"({"level": 0})");
    const Made longRound = play(0, quick.seed, 30);
    ASSERT_GT(waitFor(longRound.record), 3.0) << "the bot's round was too short to tell";
    const HttpResult tooFast = submit(http, ann, quick.ticket, longRound.bytes);
    EXPECT_EQ(tooFast.status, 422u);
    EXPECT_EQ(parse(tooFast)["reason"], "too-fast");

    sleepSeconds(std::max(waitFor(first.record), waitFor(second.record)) + 0.2);
    const HttpResult stolen = submit(http, bob, t.ticket, first.bytes);
    EXPECT_EQ(stolen.status, 403u);
    EXPECT_EQ(parse(stolen)["reason"], "ticket-not-yours");
    EXPECT_EQ(submit(http, ann, t.ticket, first.bytes).status, 201u);
    const HttpResult reused = submit(http, ann, t.ticket, second.bytes);
    EXPECT_EQ(reused.status, 409u);
    EXPECT_EQ(parse(reused)["reason"], "ticket-used");
    EXPECT_EQ(http.get("/v1/rounds/" + idOf(second.bytes)).status, 404u);
    // A ticket that is not the server's, or none.
    std::string forged = t.ticket;
    forged[forged.size() - 1] = forged.back() == '0' ? '1' : '0';
    EXPECT_EQ(parse(submit(http, ann, forged, second.bytes))["reason"], "bad-ticket");
    const HttpResult anonymous =
        http.request("POST", "/v1/rounds?ticket=" + t.ticket, "x", "", "application/octet-stream");
    EXPECT_EQ(anonymous.status, 401u);
    const json b = board("0");
    ASSERT_EQ(b["entries"].size(), 1u);
    EXPECT_EQ(b["entries"][0]["round"], idOf(first.bytes));
}

TEST_F(ServerRoundsTest, TheDailyChallengeIsOneSeedForEveryoneOnItsOwnBoard) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http), bob = newPlayer(http);
    const json day = parse(http.get("/v1/daily"));
    ASSERT_TRUE(day.contains("seed")) << day;
    const TicketAnswer a = ticket(http, ann, R"({"daily": true})");
    const TicketAnswer b = ticket(http, bob, R"({"daily": true})");
    EXPECT_EQ(std::to_string(a.seed), day["seed"]);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.level, day["level"]);
    EXPECT_NE(a.ticket, b.ticket);
    const Made round = play(a.level, a.seed, 2);
    ASSERT_TRUE(round.error.empty());
    sleepSeconds(waitFor(round.record) + 0.1);
    EXPECT_EQ(submit(http, ann, a.ticket, round.bytes).status, 201u);
    // Bob sends Ann's round as his own: the same record is one round, and it is Ann's.
    const HttpResult copied = submit(http, bob, b.ticket, round.bytes);
    EXPECT_EQ(copied.status, 409u);
    EXPECT_EQ(parse(copied)["reason"], "round-taken");
    const json daily = board("daily");
    ASSERT_EQ(daily["entries"].size(), 1u);
    EXPECT_EQ(daily["date"], day["date"]);
    // A daily round is not on its level's board.
    EXPECT_TRUE(board(std::to_string(a.level))["entries"].empty());
}

} // namespace
