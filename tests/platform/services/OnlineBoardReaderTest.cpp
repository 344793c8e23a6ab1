// The boards as the client reads them: the top and the player's neighbourhood put together with the
// player's row marked, every kind of bad answer refused as a whole while the last board stays (marked
// offline), a record taken only for a plain id and within its size, and a server that never answers
// holding nobody up.
#include "platform/services/OnlineBoardReader.h"

#include "platform/net/CurlHttpClient.h"
#include "support/OneShotServer.h"
#include "support/ScriptedHttpClient.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

using Period = pf::OnlineBoards::Period;

// The values are good by default, so a case can spoil one field at a time. The round id is "ab"
// and the rank: row(1, 999) is round ab1.
std::string row(long long rank, unsigned score, const std::string& name = "Ada#1") {
    return R"({"rank":)" + std::to_string(rank) + R"(,"name":")" + name + R"(","score":)" +
           std::to_string(score) + R"(,"round":"ab)" + std::to_string(rank) +
           R"(","at":"2027-01-03T10:00:00.000Z"})";
}

// Scores fall as ranks rise, by 1000 - r: rank 1 has 999, rank 10 has 990. tail goes in after the
// list but inside the object, which is how an answer gets the player's own "rank".
std::string rows(long long from, long long to, const std::string& tail = "") {
    std::string out = R"({"entries":[)";
    for (long long r = from; r <= to; ++r)
        out += (r > from ? "," : "") + row(r, static_cast<unsigned>(1000 - r));
    return out + "]" + tail + "}";
}

class OnlineBoardReaderTest : public ::testing::Test {
  protected:
    // The order of these members matters: boards uses http, and its lambda reads secret, so both
    // are declared before it and destroyed after it. The lambda reads secret when it is called, so
    // a test that clears it has a signed-out player from then on.
    ScriptedHttpClient http;
    std::string secret = "Authorization: Bearer s3";
    pf::OnlineBoardReader boards{http, "http://board.test", [this] { return secret; }};
    int changes = 0;
    void SetUp() override {
        boards.setListener([this] { ++changes; });
    }
    // A refresh of level 2's all-time board, answered with `top` and `around`.
    const pf::OnlineBoards::View& answered(pf::HttpResponse top, pf::HttpResponse around) {
        // One refresh sends two requests, told apart here by a part of their address. The result
        // refers to the reader's live view, so a later refresh of the same board changes it; a
        // test that needs the old state must copy it.
        boards.refresh(2, Period::AllTime);
        EXPECT_TRUE(http.answer("limit=", std::move(top)));
        EXPECT_TRUE(http.answer("around=me", std::move(around)));
        http.pump();
        return boards.view(2, Period::AllTime);
    }
};

TEST_F(OnlineBoardReaderTest, theTopAndThePlayersNeighboursAreShownWithThePlayersRowMarked) {
    boards.refresh(2, Period::ThisWeek);
    ASSERT_EQ(http.waiting.size(), 2u);
    EXPECT_EQ(http.waiting[0].request.url, "http://board.test/v1/boards/2?window=week&limit=10");
    EXPECT_EQ(http.waiting[1].request.url, "http://board.test/v1/boards/2?window=week&around=me");
    // The server can only look around "me" if it knows who asks, so this request carries the
    // header.
    EXPECT_EQ(http.waiting[1].request.headers, std::vector<std::string>{secret});
    EXPECT_TRUE(boards.view(2, Period::ThisWeek).loading);

    http.answer("limit=", ScriptedHttpClient::ok(rows(1, 10)));
    http.answer("around=me", ScriptedHttpClient::ok(rows(15, 25, R"(,"rank":20)")));
    http.pump();
    const pf::OnlineBoards::View& view = boards.view(2, Period::ThisWeek);
    EXPECT_FALSE(view.loading);
    EXPECT_FALSE(view.offline);
    ASSERT_EQ(view.playerRank, 20);
    std::vector<long long> ranks, mine;
    for (const pf::OnlineBoards::Row& r : view.rows) {
        ranks.push_back(r.rank);
        if (r.mine) mine.push_back(r.rank);
    }
    // The top three, then 20 - 3 to 20 + 3. Ranks 4 to 10 and 15, 16, 24 and 25 were in the
    // answers but are left out, which makes ten rows.
    EXPECT_EQ(ranks, (std::vector<long long>{1, 2, 3, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(mine, std::vector<long long>{20});
    EXPECT_EQ(view.rows[0].date, "2027-01-03");
    EXPECT_EQ(view.rows[0].round, "ab1");
    EXPECT_EQ(view.rows[0].score, 999u);
    // The other periods are boards of their own, not asked for yet.
    EXPECT_FALSE(boards.view(2, Period::AllTime).answered);
    EXPECT_GE(changes, 2);
}

TEST_F(OnlineBoardReaderTest, aPlayerNearTheTopSeesEachRowOnce) {
    const pf::OnlineBoards::View& view =
        answered(ScriptedHttpClient::ok(rows(1, 10)), ScriptedHttpClient::ok(rows(1, 7, R"(,"rank":2)")));
    // The top three, and three rows on either side of the player's.
    ASSERT_EQ(view.rows.size(), 5u);
    // Three rows either side of rank 2 would be -1 to 5, and nothing stands above 1. The top three
    // fall inside that range, so ranks 1 to 5 are left, with the player's at index 1.
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        EXPECT_EQ(view.rows[i].rank, static_cast<long long>(i + 1));
        EXPECT_EQ(view.rows[i].mine, i == 1);
    }
}

TEST_F(OnlineBoardReaderTest, aPlayerWithNoRoundOnTheBoardSeesItsTop) {
    secret.clear();
    boards.refresh(2, Period::Today);
    ASSERT_EQ(http.waiting.size(), 1u) << "around=me needs a signed-in player";
    http.answer("window=day&limit=10", ScriptedHttpClient::ok(rows(1, 10)));
    http.pump();
    // With no player's rank the whole top of ten is shown, not cut to three to make room for
    // neighbours.
    EXPECT_EQ(boards.view(2, Period::Today).rows.size(), 10u);
    EXPECT_FALSE(boards.view(2, Period::Today).playerRank.has_value());
}

TEST_F(OnlineBoardReaderTest, aBadAnswerIsRefusedWholeAndTheLastBoardStaysMarkedOffline) {
    struct Case {
        const char* name;
        int status;
        std::string top;
        std::string around;
    };
    const std::string good = rows(1, 3);
    const std::string tooMany = rows(1, 101);
    // Each case spoils one of the two answers; the last two leave the top good, so a bad
    // neighbourhood alone must refuse the board as well. 4294967296 is 2^32, one more than 32 bits
    // can hold. The name with \\n reaches the parser as a JSON escape and has its line break only
    // after decoding, and \xC3 opens a two-byte UTF-8 character that never ends.
    const Case cases[] = {
        {"no answer (refused, timed out, too large)", 0, good, good},
        {"a 500", 500, good, good},
        {"a 503", 503, good, good},
        {"nonsense", 200, "<html>teapot</html>", good},
        {"cut-off JSON", 200, R"({"entries":[{"rank":1,)", good},
        {"nested too deep", 200, std::string(30, '[') + std::string(30, ']'), good},
        {"not an object", 200, "[1,2,3]", good},
        {"rows that are no list", 200, R"({"entries":{"rank":1}})", good},
        {"a row that is no object", 200, R"({"entries":[5]})", good},
        {"a row without its score", 200,
         R"({"entries":[{"rank":1,"name":"A","round":"ab","at":"2027-01-01T00:00:00Z"}]})", good},
        {"a rank of text", 200,
         R"({"entries":[{"rank":"1","name":"A","score":3,"round":"ab","at":"2027-01-01"}]})", good},
        {"a rank of 0", 200, "{\"entries\":[" + row(0, 5) + "]}", good},
        {"a negative score", 200,
         R"({"entries":[{"rank":1,"name":"A","score":-3,"round":"ab","at":"2027-01-01"}]})", good},
        {"a score past 32 bits", 200,
         R"({"entries":[{"rank":1,"name":"A","score":4294967296,"round":"ab","at":"2027-01-01"}]})", good},
        {"a name with a line break", 200, "{\"entries\":[" + row(1, 5, "A\\nB") + "]}", good},
        {"a name that is not UTF-8", 200, "{\"entries\":[" + row(1, 5, "A\xC3") + "]}", good},
        {"a name too long", 200, "{\"entries\":[" + row(1, 5, std::string(200, 'n')) + "]}", good},
        {"a round id that is a path", 200,
         R"({"entries":[{"rank":1,"name":"A","score":3,"round":"../players","at":"2027-01-01"}]})", good},
        {"a date that is none", 200,
         R"({"entries":[{"rank":1,"name":"A","score":3,"round":"ab","at":"soon"}]})", good},
        {"ranks that fall", 200, "{\"entries\":[" + row(2, 5) + "," + row(1, 6) + "]}", good},
        {"more rows than asked for", 200, tooMany, good},
        {"the player's rank not among the rows", 200, good, rows(1, 3, R"(,"rank":9)")},
        {"the player's rank of text", 200, good, rows(1, 3, R"(,"rank":"2")")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the second call changes the reader's own view and a reference would
        // compare the board with itself. Rank 4 gives seven rows, 1 to 7, while good has three, so
        // a case let through would show.
        const pf::OnlineBoards::View first =
            answered(ScriptedHttpClient::ok(rows(1, 10)), ScriptedHttpClient::ok(rows(1, 7, R"(,"rank":4)")));
        ASSERT_FALSE(first.offline);
        pf::HttpResponse top = ScriptedHttpClient::ok(c.top);
        top.status = c.status;
        // Status 0 stands for no HTTP answer at all: no body, only the error text.
        if (c.status == 0) {
            top.body.clear();
            top.error = "Timeout was reached";
        }
        const pf::OnlineBoards::View& after = answered(top, ScriptedHttpClient::ok(c.around));
        EXPECT_TRUE(after.offline);
        // answered stays true while there is an earlier board to show; offline is what tells that
        // it is old.
        EXPECT_TRUE(after.answered);
        EXPECT_FALSE(after.loading);
        ASSERT_EQ(after.rows.size(), first.rows.size());
        for (std::size_t i = 0; i < after.rows.size(); ++i) {
            EXPECT_EQ(after.rows[i].rank, first.rows[i].rank);
            EXPECT_EQ(after.rows[i].mine, first.rows[i].mine);
        }
        EXPECT_EQ(after.playerRank, 4);
        // The next good answer takes the board back online.
        EXPECT_FALSE(answered(ScriptedHttpClient::ok(good), ScriptedHttpClient::ok(good)).offline);
    }
}

TEST_F(OnlineBoardReaderTest, aRecordIsTakenOnlyForAPlainIdAndWithinItsSize) {
    struct Case {
        const char* name;
        std::string id;
        int status;
        std::size_t bytes;
        bool taken;
    };
    const std::size_t cap = pf::OnlineBoardReader::MAX_RECORD_BYTES;
    // The cap itself is allowed, cap + 1 is not. The bad ids come with status 200 and 10 bytes, an
    // answer that would otherwise be taken, so only the id can be the reason for the refusal.
    const Case cases[] = {
        {"a record at the cap", "00ff", 200, cap, true},
        {"a small record", "abc123", 200, 900, true},
        {"one byte over the cap", "00ff", 200, cap + 1, false},
        {"an empty answer", "00ff", 200, 0, false},
        {"no such round", "00ff", 404, 20, false},
        {"a server error", "00ff", 502, 20, false},
        {"an id that climbs out of the address", "../players/me", 200, 10, false},
        {"an id in capitals", "00FF", 200, 10, false},
        {"an id with a query", "ab?x=1", 200, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool called = false;
        std::optional<std::vector<std::uint8_t>> got;
        std::string why;
        boards.fetchRecord(c.id, [&](std::optional<std::vector<std::uint8_t>> record, std::string reason) {
            called = true;
            got = std::move(record);
            why = std::move(reason);
        });
        // An id can be refused inside fetchRecord with no request sent, and then there is nothing
        // to answer here. The check of called below covers both ways.
        if (!http.waiting.empty()) {
            EXPECT_EQ(http.waiting.front().request.url, "http://board.test/v1/rounds/" + c.id + "/record");
            pf::HttpResponse r;
            r.status = c.status;
            r.body.assign(c.bytes, 'x');
            http.answer("/record", r);
            http.pump();
        }
        ASSERT_TRUE(called);
        EXPECT_EQ(got.has_value(), c.taken) << why;
        if (got) {
            EXPECT_EQ(got->size(), c.bytes);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
}

// The last good board is kept in the profile: after a restart with no server it shows at once, then
// says offline; it belongs to its server, level and window only, and a kept row that no longer reads
// is not shown.
TEST(OnlineBoardReaderKept, theLastBoardOutlivesARestartAndIsShownOfflineWithoutTheServer) {
    namespace fs = std::filesystem;
    const fs::path profile =
        fs::temp_directory_path() / ("brimvex-board-cache-" + std::to_string(::getpid()) + ".db");
    // A board kept by an earlier run with the same process id would otherwise be shown and spoil
    // the checks for empty boards.
    fs::remove(profile);
    const auto signedIn = [] { return std::string("Authorization: Bearer s3"); };
    {
        // The first reader is destroyed at the end of this block; a new one on the same profile
        // stands for the restart.
        ScriptedHttpClient http;
        pf::OnlineBoardReader first(http, "http://a.test", signedIn, 10000, profile.string());
        first.refresh(2, Period::AllTime);
        http.answer("limit=", ScriptedHttpClient::ok(rows(1, 10)));
        http.answer("around=me", ScriptedHttpClient::ok(rows(1, 7, R"(,"rank":4)")));
        http.pump();
        ASSERT_EQ(first.view(2, Period::AllTime).rows.size(), 7u);
    }
    ScriptedHttpClient http;
    pf::OnlineBoardReader again(http, "http://a.test", signedIn, 10000, profile.string());
    again.refresh(2, Period::AllTime);
    // The reference follows the reader's view, so the checks after pump see what the failed
    // answers made of it. Until then the kept board counts as answered and still loading, not as
    // offline.
    const pf::OnlineBoards::View& view = again.view(2, Period::AllTime);
    EXPECT_TRUE(view.answered);
    EXPECT_TRUE(view.loading);
    EXPECT_FALSE(view.offline) << "nothing has failed yet";
    ASSERT_EQ(view.rows.size(), 7u);
    EXPECT_TRUE(view.rows[3].mine);
    EXPECT_EQ(view.playerRank, 4);
    pf::HttpResponse refused;
    refused.error = "Couldn't connect to server";
    http.answer("limit=", refused);
    http.answer("around=me", refused);
    http.pump();
    EXPECT_TRUE(view.offline);
    EXPECT_EQ(view.rows.size(), 7u);

    // The good board was kept for a.test, level 2 and all time. Each of the next three refreshes
    // changes one of these and must find nothing.
    again.refresh(2, Period::Today);
    EXPECT_TRUE(again.view(2, Period::Today).rows.empty()) << "another window's board";
    again.refresh(3, Period::AllTime);
    EXPECT_TRUE(again.view(3, Period::AllTime).rows.empty()) << "another level's board";
    pf::OnlineBoardReader elsewhere(http, "http://b.test", signedIn, 10000, profile.string());
    elsewhere.refresh(2, Period::AllTime);
    EXPECT_TRUE(elsewhere.view(2, Period::AllTime).rows.empty()) << "another server's board";

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(profile.string().c_str(), &db), SQLITE_OK);
    // The text is good JSON with a bad row, so the parser alone would let it through. With no
    // WHERE, the statement spoils whatever boards are kept.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE online_board SET top = '{\"entries\": [{\"rank\": -1}]}'", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    pf::OnlineBoardReader damaged(http, "http://a.test", signedIn, 10000, profile.string());
    damaged.refresh(2, Period::AllTime);
    EXPECT_TRUE(damaged.view(2, Period::AllTime).rows.empty());
    // A kept board that fails the checks counts as none, so answered stays false.
    EXPECT_FALSE(damaged.view(2, Period::AllTime).answered);
    fs::remove(profile);
}

TEST(OnlineBoardReaderSlow, aServerThatNeverAnswersLeavesTheBoardOfflineAndNobodyWaiting) {
    OneShotServer silent("");
    pf::CurlHttpClient http;
    std::string server = silent.url();
    server.pop_back();
    pf::OnlineBoardReader boards(http, server, {}, 300);
    boards.refresh(0, Period::AllTime);
    // The call has returned with the request still out: the frame went on.
    EXPECT_TRUE(boards.view(0, Period::AllTime).loading);
    // A bound for the test itself: if the reader never gave up, the loop would still end and the
    // loading check would fail, where it would otherwise hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (boards.view(0, Period::AllTime).loading && std::chrono::steady_clock::now() < end) {
        http.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(boards.view(0, Period::AllTime).loading);
    EXPECT_TRUE(boards.view(0, Period::AllTime).offline);
    // Unlike the bad answers above, there is no earlier board to fall back on, so the board is
    // offline with answered still false.
    EXPECT_FALSE(boards.view(0, Period::AllTime).answered);
}

} // namespace
