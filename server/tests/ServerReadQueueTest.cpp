// Board reads on PostgreSQL wait on the database on read threads of their own; when every one is taken and
// no read may wait, a read is refused at once with 503 and when to ask again, and the rest of the server
// goes on answering.
#include "support/PgCluster.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

TEST(ServerReadQueueTest, AFullReadQueueAnswers503AndRetryAfterAndNothingElseWaits) {
    std::string error;
    const std::string db = PgCluster::shared().freshDatabase(error);
    ASSERT_FALSE(db.empty()) << error;
    // No read may wait for a read thread: every board read finds the queue full.
    TestServer full({{"--read-threads", "1", "--read-queue", "0"}, db});
    ASSERT_TRUE(full.ready()) << full.error();
    for (const char* target : {"/v1/boards/0", "/v1/boards/0?around=me", "/v1/boards/daily?score=3"}) {
        const HttpResult r = full.http().get(target);
        EXPECT_EQ(r.status, 503u) << target << " " << r.body;
        EXPECT_EQ(json::parse(r.body, nullptr, false).value("reason", ""), "busy") << target;
        EXPECT_EQ(r.headers.count("Retry-After"), 1u) << target;
    }
    EXPECT_EQ(full.http().get("/v1/health").status, 200u);
    EXPECT_EQ(full.http().get("/v1/daily").status, 200u);
    EXPECT_NE(full.http().get("/metrics").body.find("brimvex_rejections_total{reason=\"read-queue-full\"} 3"),
              std::string::npos);
    // The same database with room to wait: the reads are answered.
    TestServer room({{"--read-threads", "1", "--read-queue", "1"}, db});
    ASSERT_TRUE(room.ready()) << room.error();
    EXPECT_EQ(room.http().get("/v1/boards/0").status, 200u);
}

} // namespace
