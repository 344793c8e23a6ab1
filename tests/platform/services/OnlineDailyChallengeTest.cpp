// Today's challenge as the UTC day turns, on a client whose answers the test gives by hand and a clock it
// sets: a new day forgets the old challenge at once, also while the game runs, and takes the next one.
#include "platform/services/OnlineDailyChallenge.h"

#include "support/HandAnsweredClient.h"

#include <gtest/gtest.h>

namespace {

// 2027-01-03 23:59:59.500 UTC.
constexpr std::int64_t JUST_BEFORE_MIDNIGHT = 1799020799500;

// The cases sit on both sides of a day edge: 86399999 is the last millisecond of 1970-01-01 and
// 86400000 the first of the next day. The time -1 must give 1969-12-31, so the day has to round
// down: a division that truncates gives -1 / 86400000 = 0, the wrong day.
TEST(OnlineDailyChallenge, datesAreTheUtcDayOfTheWallClock) {
    struct Case {
        std::int64_t ms;
        const char* date;
    };
    const Case cases[] = {{0, "1970-01-01"},
                          {-1, "1969-12-31"},
                          {86399999, "1970-01-01"},
                          {86400000, "1970-01-02"},
                          {JUST_BEFORE_MIDNIGHT, "2027-01-03"},
                          {JUST_BEFORE_MIDNIGHT + 500, "2027-01-04"},
                          {951782400000, "2000-02-29"}};
    for (const Case& c : cases)
        EXPECT_EQ(pf::OnlineDailyChallenge::utcDate(c.ms), c.date) << c.ms;
}

TEST(OnlineDailyChallenge, aNewUtcDayForgetsTheOldChallengeAndTakesTheNext) {
    HandAnsweredClient http;
    std::int64_t now = JUST_BEFORE_MIDNIGHT;
    // Set by the last callback, so the test sees which ticket, if any, a round was given.
    std::optional<pf::OnlineStore::Ticket> played;
    bool signedIn = true;
    pf::OnlineDailyChallenge daily(
        http, "http://server",
        [&] { return signedIn ? std::string("Authorization: Bearer s") : std::string(); },
        [&] { return signedIn; }, [&] { return now; },
        [&](const std::optional<pf::OnlineStore::Ticket>& t) { played = t; });
    // Requests go out on a tick and wait in the client until the test answers them. This tick asks
    // for the day's challenge; the one after the answer leads to the ticket and rank requests.
    daily.tick(now);
    ASSERT_TRUE(http.answer("/v1/daily", 200, R"({"date":"2027-01-03","level":4,"seed":"77"})"));
    daily.tick(now);
    ASSERT_TRUE(daily.today());
    EXPECT_EQ(daily.today()->level, 4u);
    ASSERT_TRUE(
        http.answer("/v1/tickets", 201, R"({"ticket":"t1","level":4,"seed":"77","daily":"2027-01-03"})"));
    ASSERT_TRUE(http.answer("/v1/boards/daily?around=me", 200, R"({"rank":3,"entries":[]})"));
    EXPECT_EQ(daily.rank(), 3u);
    EXPECT_TRUE(daily.hasTicket());

    const unsigned long before = daily.changeCount();
    // 1799020799500 + 500 = 1799020800000, exactly 20822 days of 86400000 ms, so this is the first
    // millisecond of 2027-01-04.
    now += 500; // midnight
    daily.tick(now);
    EXPECT_FALSE(daily.today()) << "yesterday's challenge is still offered";
    EXPECT_FALSE(daily.rank());
    EXPECT_FALSE(daily.hasTicket());
    EXPECT_GT(daily.changeCount(), before);
    // The old challenge is gone and the new one is not answered yet, so there is no seed to hand
    // out.
    EXPECT_FALSE(daily.takeRoundSeed());
    // A server still on yesterday is not believed; the next try takes the new day.
    ASSERT_TRUE(http.answer("/v1/daily", 200, R"({"date":"2027-01-03","level":4,"seed":"77"})"));
    EXPECT_FALSE(daily.today());
    // A refused answer is followed by a wait, so the clock has to pass RETRY_MS before a tick asks
    // again.
    now += pf::OnlineDailyChallenge::RETRY_MS;
    daily.tick(now);
    ASSERT_TRUE(
        http.answer("/v1/daily", 200, R"({"date":"2027-01-04","level":1,"seed":"18446744073709551615"})"));
    ASSERT_TRUE(daily.today());
    EXPECT_EQ(daily.today()->date, "2027-01-04");
    // This seed is 2^64 - 1, the largest that fits. It travels as a string because a JSON reader
    // that keeps numbers as doubles would round it.
    EXPECT_EQ(daily.today()->seed, 18446744073709551615ull);
    // Without the new day's ticket the round still plays the day's seed, unranked.
    EXPECT_EQ(daily.takeRoundSeed(), 18446744073709551615ull);
    EXPECT_FALSE(played);
}

TEST(OnlineDailyChallenge, answersThatAreNotTodaysChallengeAreRefused) {
    struct Case {
        const char* what;
        int status;
        const char* body;
    };
    // Apart from the body that is not JSON, each case carries the right date, so the date cannot
    // be what refuses it. The 503 body is a good challenge, which leaves only the status to blame,
    // and 18446744073709551616 is 2^64, one more than a seed can hold.
    const Case cases[] = {
        {"a server error", 503, R"({"date":"2027-01-03","level":4,"seed":"77"})"},
        {"not JSON", 200, "<html>"},
        {"no seed", 200, R"({"date":"2027-01-03","level":4})"},
        {"a seed that is a number", 200, R"({"date":"2027-01-03","level":4,"seed":77})"},
        {"a seed past 64 bits", 200, R"({"date":"2027-01-03","level":4,"seed":"18446744073709551616"})"},
        {"a negative level", 200, R"({"date":"2027-01-03","level":-1,"seed":"77"})"},
        {"nested too deep", 200, R"({"date":"2027-01-03","level":4,"seed":"77","x":[[[[[[[[[[1]]]]]]]]]]})"},
    };
    for (const Case& c : cases) {
        // A fresh client and object for each case, so no wait or open request carries over from
        // the one before.
        HandAnsweredClient http;
        std::int64_t now = JUST_BEFORE_MIDNIGHT - 60000;
        pf::OnlineDailyChallenge daily(
            http, "http://server", [] { return std::string(); }, [] { return false; }, [&] { return now; },
            [](const std::optional<pf::OnlineStore::Ticket>&) {});
        daily.tick(now);
        ASSERT_TRUE(http.answer("/v1/daily", c.status, c.body)) << c.what;
        EXPECT_FALSE(daily.today()) << c.what;
        // Asked again, but not before the wait.
        daily.tick(now);
        EXPECT_TRUE(http.waiting.empty()) << c.what;
        now += pf::OnlineDailyChallenge::RETRY_MS;
        daily.tick(now);
        EXPECT_EQ(http.waiting.size(), 1u) << c.what;
    }
}

TEST(OnlineDailyChallenge, aTicketOfAnotherChallengeIsNotUsed) {
    HandAnsweredClient http;
    // The clock reads 23:58:59.500, which leaves 60.5 s of the day. The RETRY_MS step below has to
    // fit in that, or the day would turn and the challenge would be forgotten.
    std::int64_t now = JUST_BEFORE_MIDNIGHT - 60000;
    std::optional<pf::OnlineStore::Ticket> played;
    pf::OnlineDailyChallenge daily(
        http, "http://server", [] { return std::string("Authorization: Bearer s"); }, [] { return true; },
        [&] { return now; }, [&](const std::optional<pf::OnlineStore::Ticket>& t) { played = t; });
    daily.tick(now);
    ASSERT_TRUE(http.answer("/v1/daily", 200, R"({"date":"2027-01-03","level":4,"seed":"77"})"));
    daily.tick(now);
    // Level and date match the challenge; only the seed differs, 78 against 77.
    ASSERT_TRUE(
        http.answer("/v1/tickets", 201, R"({"ticket":"t1","level":4,"seed":"78","daily":"2027-01-03"})"));
    EXPECT_FALSE(daily.hasTicket());
    now += pf::OnlineDailyChallenge::RETRY_MS;
    daily.tick(now);
    ASSERT_TRUE(
        http.answer("/v1/tickets", 201, R"({"ticket":"t2","level":4,"seed":"77","daily":"2027-01-03"})"));
    ASSERT_TRUE(daily.hasTicket());
    // Taking the seed also passes the ticket to the callback and uses it up, so a second round
    // cannot be played on it.
    EXPECT_EQ(daily.takeRoundSeed(), 77u);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->token, "t2");
    EXPECT_FALSE(daily.hasTicket()) << "one ticket served two rounds";
}

} // namespace
