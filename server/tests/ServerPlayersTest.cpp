// Players, names, achievements, the daily challenge's answer and the refusals of malformed requests,
// against a real server process.
#include "support/Rounds.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sys/stat.h>

using nlohmann::json;
using namespace Rounds;

namespace {

// A body that is not JSON gives a discarded value instead of a parse exception. Looking up a key
// in it with [] or value() then throws, which GoogleTest reports as a failure of that test.
json parse(const HttpResult& r) {
    return json::parse(r.body, nullptr, false);
}

// GoogleTest builds a new fixture object for each test, so each one has its own TestServer and no
// test sees players made by another.
class ServerPlayersTest : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so the tests use the server without
    // checking it again.
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.error(); }
    TestServer server;
};

TEST_F(ServerPlayersTest, SecretsAuthenticateAndAreNeverKeptOrLogged) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http);
    ASSERT_FALSE(ann.id.empty());
    const json me = parse(http.get("/v1/players/me", ann.secret));
    EXPECT_EQ(me["id"], ann.id);
    std::string wrong = ann.secret;
    // Changes only the first character and always to a different one: 'a' becomes 'b', anything
    // else becomes 'a'. The length stays right, so the refusal must come from the value.
    wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
    for (const std::string& bad : {wrong, std::string(""), ann.secret.substr(1), ann.id})
        EXPECT_EQ(http.get("/v1/players/me", bad).status, 401u) << bad;
    // The right secret under another scheme: knowing it is not enough without a bearer header.
    EXPECT_EQ(
        http.request("GET", "/v1/players/me", "", "", "", {{"Authorization", "Basic " + ann.secret}}).status,
        401u);
    // Checked after the accepted and the refused requests, so the log has had every chance to pick
    // the secret up.
    EXPECT_EQ(server.log().find(ann.secret), std::string::npos);
    if (TestServer::engine() == "sqlite") {
        const std::string db = Program::readFile(server.db().substr(7));
        // In write-ahead mode SQLite keeps recent commits in the "-wal" file until a checkpoint,
        // so a player made a moment ago may not be in the main file yet.
        const std::string wal = Program::readFile(server.db().substr(7) + "-wal");
        EXPECT_EQ(db.find(ann.secret), std::string::npos);
        EXPECT_EQ(wal.find(ann.secret), std::string::npos);
    }
}

TEST_F(ServerPlayersTest, NamesAreNormalisedRefusedWithReasonsAndToldApartByTag) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http), other = newPlayer(http);
    const auto setName = [&](const Player& p, const std::string& name) {
        return http.request("PUT", "/v1/players/me/name", json{{"name", name}}.dump(), p.secret);
    };
    // An "e" followed by the combining acute accent U+0301; the answer must hold the single
    // composed character U+00E9, bytes c3 a9.
    const HttpResult first = setName(ann, "Rene\xcc\x81");
    ASSERT_EQ(first.status, 200u) << first.body;
    EXPECT_EQ(parse(first)["name"], "Ren\xc3\xa9");
    // Sent already composed, this is the same name as Ann's after normalising, so only the tag can
    // tell the two players apart.
    const HttpResult second = setName(other, "Ren\xc3\xa9");
    ASSERT_EQ(second.status, 200u);
    EXPECT_NE(parse(first)["tag"], parse(second)["tag"]);
    EXPECT_NE(parse(first)["display"], parse(second)["display"]);
    // Choosing the same name again keeps the tag.
    EXPECT_EQ(parse(setName(ann, "Ren\xc3\xa9"))["tag"], parse(first)["tag"]);
    struct Refused {
        std::string name;
        const char* reason;
    };
    // The last name ends in U+202E, the right-to-left override. It is a formatting character
    // rather than an ASCII control code, but is refused for the same reason.
    for (const Refused& r :
         {Refused{"", "name-empty"}, Refused{std::string(17, 'x'), "name-too-long"},
          Refused{"a\x07", "name-control-character"}, Refused{"a\xe2\x80\xae", "name-control-character"}}) {
        const HttpResult answer = setName(ann, r.name);
        EXPECT_EQ(answer.status, 422u) << r.name;
        EXPECT_EQ(parse(answer)["reason"], r.reason) << r.name;
    }
    // Valid JSON but not an object, so the request itself is at fault: 400, where an unacceptable
    // name gets 422.
    EXPECT_EQ(http.request("PUT", "/v1/players/me/name", "\"just a string\"", ann.secret).status, 400u);
    // None of the refused requests may have touched the name set before them.
    EXPECT_EQ(parse(http.get("/v1/players/me", ann.secret))["name"], "Ren\xc3\xa9");
}

TEST_F(ServerPlayersTest, AchievementsOfTheGameAreRecordedOnce) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http);
    const std::string known = "CgkIq5Hh8tsWEAIQG6";
    EXPECT_EQ(http.request("POST", "/v1/players/me/achievements/" + known, "", ann.secret).status, 201u);
    // 200 instead of 201 tells a repeat from a first recording, so a client may send it again
    // without an error.
    EXPECT_EQ(http.request("POST", "/v1/players/me/achievements/" + known, "", ann.secret).status, 200u);
    const HttpResult unknown =
        http.request("POST", "/v1/players/me/achievements/not-an-achievement", "", ann.secret);
    EXPECT_EQ(unknown.status, 404u);
    EXPECT_EQ(parse(unknown)["reason"], "unknown-achievement");
    EXPECT_EQ(http.request("POST", "/v1/players/me/achievements/" + known).status, 401u);
    const json list = parse(http.get("/v1/players/me/achievements", ann.secret));
    // One entry after four requests: the repeat, the unknown id and the request without a secret
    // added nothing.
    ASSERT_EQ(list["achievements"].size(), 1u);
    EXPECT_EQ(list["achievements"][0]["id"], known);
    EXPECT_TRUE(
        parse(http.get("/v1/players/me/achievements", newPlayer(http).secret))["achievements"].empty());
}

TEST_F(ServerPlayersTest, MalformedRequestsAreRefusedWithReasons) {
    const HttpClient& http = server.http();
    const Player ann = newPlayer(http);
    struct Case {
        std::string method, target, body;
        // True sends Ann's secret, false sends no credentials.
        bool auth;
        unsigned status;
        const char* reason;
    };
    // The fifty nested arrays are well-formed JSON, so that case is refused for its depth, unlike
    // the unclosed object before it. A level of 7 is a bad value in a ticket's body (400), but in
    // a board's path it names something that does not exist (404).
    const std::vector<Case> cases = {
        {"POST", "/v1/tickets", R"({"level": 7})", true, 400, "bad-level"},
        {"POST", "/v1/tickets", R"({"level": -1})", true, 400, "bad-level"},
        {"POST", "/v1/tickets", R"({"level": "0"})", true, 400, "bad-level"},
        {"POST", "/v1/tickets", R"({"level": 0)", true, 400, "bad-json"},
        {"POST", "/v1/tickets", std::string(50, '[') + std::string(50, ']'), true, 400, "bad-json"},
        {"POST", "/v1/tickets", R"({"level": 0})", false, 401, "unauthorised"},
        {"GET", "/v1/tickets", "", true, 405, "method-not-allowed"},
        {"GET", "/v1/boards/7", "", false, 404, "unknown-board"},
        {"GET", "/v1/boards/x", "", false, 404, "unknown-board"},
        {"GET", "/v1/boards/0?window=year", "", false, 400, "bad-window"},
        {"GET", "/v1/boards/0?limit=101", "", false, 400, "bad-limit"},
        {"GET", "/v1/boards/0?limit=0", "", false, 400, "bad-limit"},
        {"GET", "/v1/boards/0?around=me", "", false, 401, "unauthorised"},
        {"GET", "/v1/rounds/zz/record", "", false, 404, "not-found"},
        {"GET", "/v1/rounds/0123456789abcdef0123456789abcdef/record", "", false, 404, "not-found"},
        {"GET", "/v2/health", "", false, 404, "not-found"},
        {"POST", "/v1/rounds", "x", true, 400, "no-ticket"},
    };
    for (const Case& c : cases) {
        const HttpResult r = http.request(c.method, c.target, c.body, c.auth ? ann.secret : "");
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << ": " << r.body;
        // value() falls back to an empty string when an object has no "reason", so the mismatch is
        // reported for this case and the loop goes on.
        EXPECT_EQ(parse(r).value("reason", ""), c.reason) << c.method << " " << c.target;
    }
    // No round was stored here, so any score would come first on the empty board.
    const json rank = parse(http.get("/v1/boards/0?score=10"));
    EXPECT_EQ(rank["rank"], 1);
    EXPECT_EQ(http.get("/v1/health").status, 200u);
}

// A plain TEST, as this server needs options of its own and is stopped and started again within
// the test.
TEST(ServerStartTest, WithNoDatabaseOrSecretGivenItKeepsBothInItsStateFolder) {
    TestServer server(TestServer::Options{{}, "", "", false});
    // The engine under test is given when PostgreSQL runs; the default is SQLite in the state folder.
    ASSERT_TRUE(server.ready()) << server.error();
    const std::string state = server.folder() + "/state/brimvex-server";
    // The word struct is needed because the function stat has the same name and would hide the
    // type.
    struct stat info {};
    ASSERT_EQ(::stat((state + "/secret").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const Player ann = newPlayer(server.http());
    EXPECT_FALSE(ann.secret.empty());
    EXPECT_EQ(server.http().get("/v1/boards/0").status, 200u);
    // Read before the restart, to show below that the server takes up the existing secret and does
    // not write a new one.
    const std::string secret = Program::readFile(state + "/secret");
    // The same secret names the same daily challenge after a restart.
    const json day = parse(server.http().get("/v1/daily"));
    // The first process has to end before the restart, so that the next one knows only what was
    // left on disk.
    server.process().signal(SIGTERM);
    EXPECT_EQ(server.process().wait(10000), 0);
    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_EQ(Program::readFile(state + "/secret"), secret);
    EXPECT_EQ(parse(server.http().get("/v1/daily")), day);
    // Ann was made before the restart, so this shows that the database was kept as well as the
    // secret.
    EXPECT_EQ(server.http().get("/v1/players/me", ann.secret).status, 200u);
}

} // namespace
