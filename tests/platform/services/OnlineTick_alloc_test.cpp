// A frame of the online services once everything is known (signed in, the name, today's challenge, its
// ticket and rank, nothing queued) must not touch the heap: counted with a replaced global operator new.
#include "platform/services/OnlineGameServices.h"

#include "support/CountingAllocator.h"
#include "support/HandAnsweredClient.h"

#include <gtest/gtest.h>

#include <memory>

using counting_allocator::g_allocations;

namespace {

TEST(OnlineTick, aSettledFrameAllocatesNothing) {
    auto owned = std::make_unique<HandAnsweredClient>();
    HandAnsweredClient& http = *owned;
    std::int64_t now = 1799020000000; // 2027-01-03, late in the day (UTC)
    pf::OnlineGameServices services("http://server", "", std::move(owned), [&] { return now; });
    services.signIn();
    ASSERT_TRUE(http.answer("/v1/players", 201, R"({"id":"p1","secret":"s1"})"));
    services.tick();
    ASSERT_TRUE(http.answer("/v1/players/me", 200, R"({"id":"p1","name":"","tag":0,"display":"Player p1"})"));
    ASSERT_TRUE(http.answer("/v1/daily", 200, R"({"date":"2027-01-03","level":2,"seed":"5"})"));
    services.tick();
    ASSERT_TRUE(
        http.answer("/v1/tickets", 201, R"({"ticket":"t","level":2,"seed":"5","daily":"2027-01-03"})"));
    ASSERT_TRUE(http.answer("/v1/boards/daily?around=me", 200, R"({"rank":4,"entries":[]})"));
    for (int i = 0; i < 10; ++i) {
        now += 16;
        services.tick();
    }
    ASSERT_TRUE(http.waiting.empty()) << http.waiting.front().request.url;
    ASSERT_EQ(services.dailyChallenge()->rank(), 4u);

    const long before = g_allocations.load();
    for (int i = 0; i < 600; ++i) {
        now += 16;
        services.tick();
    }
    EXPECT_EQ(g_allocations.load() - before, 0) << "allocations in 600 settled frames";
    EXPECT_TRUE(http.waiting.empty());
}

} // namespace
