// The pieces of the server that need no process: names, tickets, windows, request bodies and the checks
// a record must pass.
#include "BoardWindow.h"
#include "DisplayName.h"
#include "HttpExchange.h"
#include "JsonBody.h"
#include "RecordRules.h"
#include "Secrets.h"
#include "StartStates.h"
#include "TicketSigner.h"

#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

namespace {

// Each row either passes and names the stored form, or is refused and names the reason. Besides
// the combining accents, the rows cover length, control and format characters, and broken UTF-8:
// the byte 0xff can occur nowhere in it.
TEST(DisplayNameTest, NormalisesAndRefusesWithReasons) {
    struct Case {
        std::string input;
        std::string expected; // empty: refused
        std::string reason;
    };
    // The length rows sit on both sides of the limit. Sixteen precomposed letters pass although
    // they take 32 bytes, while the seventeen ASCII letters from a to q are refused, so characters
    // are counted and not bytes.
    const std::vector<Case> cases = {
        {"Ann", "Ann", ""},
        // "e" followed by a combining acute accent becomes the one precomposed character.
        {"Rene\xcc\x81", "Ren\xc3\xa9", ""},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9",
         ""},
        {"abcdefghijklmnopq", "", "name-too-long"},
        {"", "", "name-empty"},
        {"An\x01n", "", "name-control-character"},
        // U+202E RIGHT-TO-LEFT OVERRIDE, a format character.
        {"An\xe2\x80\xaen", "", "name-control-character"},
        // U+200B ZERO WIDTH SPACE, a format character too.
        {"A\xe2\x80\x8b", "", "name-control-character"},
        {"bad\xff", "", "name-not-utf8"},
    };
    for (const Case& c : cases) {
        std::string name, reason, why;
        const bool ok = DisplayName::normalise(c.input, name, reason, why);
        // An empty reason is what marks a row as passing, so a new refusal row must name its
        // reason. The name is compared only on success and the reason only on refusal.
        EXPECT_EQ(ok, c.reason.empty()) << c.input;
        if (ok)
            EXPECT_EQ(name, c.expected) << c.input;
        else
            EXPECT_EQ(reason, c.reason) << c.input;
    }
    // Sixteen characters each written as a letter and a combining mark: 32 code points, 16 after NFC.
    std::string decomposed;
    // Each round adds three bytes, 48 in all. A length check made before composing would see 32
    // code points and refuse a name that is exactly at the limit.
    for (int i = 0; i < 16; ++i)
        decomposed += "e\xcc\x81";
    std::string name, reason, why;
    EXPECT_TRUE(DisplayName::normalise(decomposed, name, reason, why)) << reason;
}

TEST(TicketSignerTest, SignedTicketsReadBackAndAnyChangeIsRefused) {
    ASSERT_TRUE(Secrets::initialise());
    const TicketSigner signer(std::vector<std::uint8_t>(32, 7));
    // The seed is the largest 64-bit unsigned value, so a trip through a signed integer or a
    // double would not bring it back unchanged.
    Ticket t{"0123456789abcdef01234567", 3, "", 18446744073709551615ull, 1798974006242, "00ff00ff00ff00ff"};
    const std::string text = signer.sign(t);
    const std::optional<Ticket> back = signer.verify(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->player, t.player);
    EXPECT_EQ(back->level, 3u);
    EXPECT_EQ(back->seed, t.seed);
    EXPECT_EQ(back->issuedMs, t.issuedMs);
    EXPECT_EQ(back->nonce, t.nonce);
    // Any one character changed, anywhere, breaks it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The copy is taken anew each time, so exactly one character differs from the signed text.
        std::string changed = text;
        // A '1' becomes '2' and anything else becomes '1', so the replacement can never equal the
        // character it replaces.
        changed[i] = changed[i] == '1' ? '2' : '1';
        EXPECT_FALSE(signer.verify(changed)) << i;
    }
    // The same text under another key of the same length must fail, which shows that the result
    // depends on the key and not just on the form of the text.
    const TicketSigner other(std::vector<std::uint8_t>(32, 8));
    EXPECT_FALSE(other.verify(text));
    EXPECT_FALSE(signer.verify(""));
    // Empty and very long input must come back as no ticket, just like a bad signature.
    EXPECT_FALSE(signer.verify(std::string(10000, 'a')));
}

TEST(BoardWindowTest, PeriodsFollowUtcDaysAndIsoWeeks) {
    struct Case {
        std::int64_t ms;
        const char* day;
        const char* week;
    };
    // Facts from the calendar: 2021-01-03 is a Sunday in ISO week 2020-W53; 2024-12-30 a Monday in 2025-W01.
    const std::vector<Case> cases = {
        {0, "1970-01-01", "1970-W01"},
        {1609631999000, "2021-01-02", "2020-W53"},
        {1609718399000, "2021-01-03", "2020-W53"},
        {1609718400000, "2021-01-04", "2021-W01"},
        {1735516800000, "2024-12-30", "2025-W01"},
        {1798974006242, "2027-01-03", "2026-W53"},
    };
    // The rows at 1609718399000 and 1609718400000 are one second apart, across midnight UTC from
    // Sunday to Monday, so day and week change together. The ISO week's year may trail the
    // calendar year, as on 2021-01-03, or run ahead of it, as on 2024-12-30, so it cannot be taken
    // from the date's own year.
    for (const Case& c : cases) {
        EXPECT_EQ(BoardWindow::period(BoardWindow::Kind::Day, c.ms), c.day) << c.ms;
        EXPECT_EQ(BoardWindow::period(BoardWindow::Kind::Week, c.ms), c.week) << c.ms;
        EXPECT_EQ(BoardWindow::period(BoardWindow::Kind::All, c.ms), "all");
    }
    // This is 123 ms after the third row's instant, and the milliseconds must survive.
    EXPECT_EQ(BoardWindow::iso8601(1609718399123), "2021-01-03T23:59:59.123Z");
}

TEST(JsonBodyTest, DepthAndSizeAreBoundedBeforeParsing) {
    EXPECT_TRUE(JsonBody::parse(R"({"level": 0})", 4096, 8));
    // Brackets inside a string are text and open nothing, so only the object's own brace counts.
    EXPECT_EQ(JsonBody::depth(R"({"a": "[[[[[[[[[["})"), 1u);
    // At 200 bytes this is far below the size bound, so it is the depth that refuses it.
    EXPECT_FALSE(JsonBody::parse(std::string(100, '[') + std::string(100, ']'), 4096, 8));
    // This is valid JSON of depth 1 but 5002 bytes long, so only the size bound can refuse it.
    EXPECT_FALSE(JsonBody::parse(std::string(5000, ' ') + "{}", 4096, 8));
    EXPECT_FALSE(JsonBody::parse("{", 4096, 8));
}

TEST(QueryTest, SplitsAndDecodes) {
    // A key without '=' gets an empty value, and the first of two equal keys wins, so limit stays
    // 5. An escape that is not two hex digits, like %zz or the cut-off %4, is kept as written.
    const auto q = parseQuery("ticket=a%2Eb&window=day&x&limit=5&limit=9&bad=%zz%4");
    EXPECT_EQ(q.at("ticket"), "a.b");
    EXPECT_EQ(q.at("window"), "day");
    EXPECT_EQ(q.at("x"), "");
    EXPECT_EQ(q.at("limit"), "5");
    EXPECT_EQ(q.at("bad"), "%zz%4");
}

// An honest record for level 2 and seed 99, from which the tests below depart one step at a time.
// Changing a value here shifts the numbers they expect.
ReplayRecord freshRecord() {
    ReplayRecord r;
    r.gameVersion = "1.0.7";
    r.level = 2;
    r.fps = 60;
    r.seed = 99;
    r.frames = 600; // ten seconds
    r.score = 12;
    r.reward = 4;
    return r;
}

// Two levels: level 2 draws its bonuses from schedules (delays 1 and 4, at most 3 and 2 at once) and has no
// last score, level 3 plays a script whose one bonus sets a delay of 6 and ends at a score of 20.
constexpr const char* TWO_LEVELS = R"(<config><levels>
<lvl id="2" type="0" form="5" random="true"><stuff themes="1" ball="2"/><ball size="1" speed="1" speedMod="0" random="true"/>
<randomSpikes score="1,0" spikes="1,1" sizes="1"/>
<randomBonuses score="1,9" ids="0,4" probabilities="1,1" lifes="3,3" delay="1" max="3"/>
<randomBonuses score="10,0" ids="0" probabilities="1" lifes="3" delay="4" max="2"/></lvl>
<lvl id="3" type="1" form="5" count="20" random="false"><stuff themes="1" ball="2"/><ball size="1" speed="1" speedMod="0" direction="90"/>
<hit id="1"><spike size="1" side="3" x="10"/><bonus type="0" x="5" y="-5" life="0" delay="6"/></hit></lvl>
</levels></config>)";

TEST(RecordRulesTest, RefusalsBeforeTheReplay) {
    ConfigParser parser;
    std::string error;
    ASSERT_TRUE(parser.parse(TWO_LEVELS, "two-levels.xml", error)) << error;
    // The start states come from the parsed levels, so the delays, maxima and last score in the
    // rows below follow from the XML above.
    const StartStates starts(parser.getLevels());
    struct Case {
        const char* name;
        std::function<void(ReplayRecord&)> edit;
        std::int64_t sinceTicketMs;
        const char* reason; // empty: passes
        // Rows that leave this out play level 2; a trailing 3 chooses the scripted level.
        unsigned level = 2;
    };
    // The record lasts 600 frames at 60 fps, or 10000 ms, and the slack passed below is 0.10, so
    // 9000 ms since the ticket is just enough and 8999 is too fast.
    const std::vector<Case> cases = {
        {"honest", [](ReplayRecord&) {}, 10000, ""},
        {"just within the slack", [](ReplayRecord&) {}, 9000, ""},
        {"too fast", [](ReplayRecord&) {}, 8999, "too-fast"},
        {"other version", [](ReplayRecord& r) { r.gameVersion = "1.0.6"; }, 10000, "other-version"},
        // The score the round before ended on.
        {"opening score", [](ReplayRecord& r) { r.openingScore = 500; }, 10000, ""},
        {"the level's last score", [](ReplayRecord& r) { r.openingScore = 20; }, 10000, "", 3},
        {"past the level's last score", [](ReplayRecord& r) { r.openingScore = 21; }, 10000, "start-state",
         3},
        // A later round of a launch: the ball where it came to rest, the last schedule's delay and maximum.
        {"ball at its resting place", [](ReplayRecord& r) { r.ballAtCentre = false; }, 10000, ""},
        {"carried delay and maximum",
         [](ReplayRecord& r) {
             r.ballAtCentre = false;
             // Delay 4 and maximum 2 both belong to level 2's second schedule.
             r.bonusDelay = 4;
             r.maxBonuses = 2;
         },
         10000, ""},
        {"the other schedule's maximum", [](ReplayRecord& r) { r.maxBonuses = 3; }, 10000, ""},
        {"delay above every bonus kind's", [](ReplayRecord& r) { r.bonusDelay = 5; }, 10000, "start-state"},
        {"maximum of no schedule", [](ReplayRecord& r) { r.maxBonuses = 4; }, 10000, "start-state"},
        {"no bonuses at once", [](ReplayRecord& r) { r.maxBonuses = 0; }, 10000, "start-state"},
        {"a scripted bonus's delay", [](ReplayRecord& r) { r.bonusDelay = 6; }, 10000, "", 3},
        {"above the scripted delay", [](ReplayRecord& r) { r.bonusDelay = 7; }, 10000, "start-state", 3},
        {"another level's maximum", [](ReplayRecord& r) { r.maxBonuses = 2; }, 10000, "start-state", 3},
        {"other level", [](ReplayRecord& r) { r.level = 3; }, 10000, "level-mismatch"},
        {"other seed", [](ReplayRecord& r) { r.seed = 98; }, 10000, "seed-mismatch"},
    };
    for (const Case& c : cases) {
        const Ticket ticket{"p", c.level, "", 99, 0, "n"};
        ReplayRecord r = freshRecord();
        // The level is set before the edit, so that the "other level" row can still change it and
        // disagree with the ticket.
        r.level = c.level;
        c.edit(r);
        const auto refusal = RecordRules::beforeReplay(r, ticket, starts, "1.0.7", c.sinceTicketMs, 0.10);
        // No refusal is read as an empty reason, which is what the passing rows expect.
        EXPECT_EQ(refusal ? refusal->reason : "", c.reason) << c.name;
    }
}

TEST(RecordRulesTest, KnowingNoLevelsOnlyAFreshStartIsTaken) {
    const StartStates none;
    ReplayRecord r = freshRecord();
    EXPECT_TRUE(none.allows(r));
    // The ball's place stays changed for the rest of the test. Since it is allowed by itself, each
    // later refusal comes from the one other value set.
    r.ballAtCentre = false;
    EXPECT_TRUE(none.allows(r));
    r.openingScore = 3;
    EXPECT_FALSE(none.allows(r));
    // Each value is put back to zero before the next is tried, so no refusal can be owed to the
    // one before.
    r.openingScore = 0;
    r.bonusDelay = 1;
    EXPECT_FALSE(none.allows(r));
    r.bonusDelay = 0;
    r.maxBonuses = 2;
    EXPECT_FALSE(none.allows(r));
}

TEST(RecordRulesTest, TheReplayMustEndAsRecorded) {
    const ReplayRecord r = freshRecord();
    const ReplayOutcome same{12, 600, 4, std::nullopt, 0};
    // An empty result means the record is accepted, so EXPECT_FALSE is the passing case here.
    EXPECT_FALSE(RecordRules::afterReplay(r, same));
    // Each outcome departs in one respect: score, frames or reward off by one, or a second chance
    // the record does not have.
    for (ReplayOutcome other : {ReplayOutcome{13, 600, 4}, ReplayOutcome{12, 601, 4},
                                ReplayOutcome{12, 600, 5}, ReplayOutcome{12, 600, 4, true, 500}}) {
        const auto refusal = RecordRules::afterReplay(r, other);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->reason, "replay-mismatch");
    }
    ReplayRecord offered = r;
    // With a second chance in the record, both its values must agree: false at 500 is accepted,
    // true at 500 and false at 501 are not.
    offered.secondChance = ReplayRecord::SecondChance{500, false, 0};
    EXPECT_FALSE(RecordRules::afterReplay(offered, ReplayOutcome{12, 600, 4, false, 500}));
    EXPECT_TRUE(RecordRules::afterReplay(offered, ReplayOutcome{12, 600, 4, true, 500}));
    EXPECT_TRUE(RecordRules::afterReplay(offered, ReplayOutcome{12, 600, 4, false, 501}));
}

} // namespace
