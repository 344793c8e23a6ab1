// Which answers end a queued request's life, and the one line a refusal writes.
#include "platform/services/OutboxSender.h"

#include <gtest/gtest.h>

namespace {

TEST(OutboxSender, onlyAcceptanceAndAFinalRefusalEndARow) {
    struct Case {
        int status;
        bool final;
    };
    // The statuses 408 and 429 must leave the row queued although they are 4xx, so a rule that
    // took the whole range as final would fail here. Status 0 counts as not final too.
    const Case cases[] = {{201, true},  {200, true},  {400, true},  {401, true},  {409, true}, {413, true},
                          {408, false}, {429, false}, {500, false}, {503, false}, {0, false}};
    for (const Case& c : cases) {
        pf::HttpResponse r;
        r.status = c.status;
        EXPECT_EQ(pf::OutboxSender::isFinal(r), c.final) << c.status;
    }
}

TEST(OutboxSender, aRefusalIsOneLineWithTheServersReason) {
    pf::HttpResponse r;
    r.status = 400;
    // In the raw string the \n is a JSON escape of two characters. It becomes a real line break
    // only when the body is parsed.
    r.body = R"({"error": "The record ends\ndifferently.", "reason": "replay-mismatch"})";
    const std::string line = pf::OutboxSender::refusalLine("round", r);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("replay-mismatch"), std::string::npos) << line;
    // This body yields no reason to quote, so the line must fall back on the status, still 400
    // from above.
    r.body = "<html>not json</html>";
    EXPECT_NE(pf::OutboxSender::refusalLine("round", r).find("status 400"), std::string::npos);
}

} // namespace
