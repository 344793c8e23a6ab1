/*
 * Checks the analytics log that holds one JSON object per line: which hits are written, which keys
 * they carry, and when tracking is refused. Hits are written in an inner scope, then the file is
 * parsed back line by line.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace {

// Each line is parsed alone and the parser throws on malformed JSON, so a hit broken over two
// lines fails here. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> readLines(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(JsonLinesAnalytics, everyHitIsOneLineAndNothingMore) {
    ProfileTestDir dir;
    const std::string file = dir.file("sub/analytics.jsonl");
    {
        pf::JsonLinesAnalytics analytics(file);
        ASSERT_TRUE(analytics.isSupported());
        analytics.sendEvent("before", "tracker"); // nothing is written before the tracker exists
        ASSERT_TRUE(analytics.createTracker(
            {"UA-1", "0A1B2C3D-0000-4000-8000-000000000000", "Brimvex", "1.0.7", false}));
        analytics.sendScreenView("main");
        analytics.sendEvent("score 2", "45");
        // The line break has to be escaped to keep the hit on one line, and \xFF is not valid
        // UTF-8, which the JSON library refuses to write by default.
        analytics.sendEvent("error", "line one\nline \"two\"\t\xFF");
    }
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["hit"], "screenview");
    EXPECT_EQ(lines[0]["screen"], "main");
    EXPECT_EQ(lines[1]["category"], "score 2");
    EXPECT_EQ(lines[1]["action"], "45");
    // Only the start is compared, which leaves open how the invalid byte is replaced.
    EXPECT_EQ(lines[2]["action"].get<std::string>().substr(0, 8), "line one");
    // The complete set of keys a hit may carry; an additional one fails the test.
    const std::set<std::string> allowed = {"time", "hit",    "tid",      "uid",   "app",
                                           "ver",  "screen", "category", "action"};
    for (const auto& line : lines) {
        EXPECT_EQ(line["uid"], "0A1B2C3D-0000-4000-8000-000000000000");
        EXPECT_EQ(line["app"], "Brimvex");
        for (const auto& [key, value] : line.items())
            EXPECT_TRUE(allowed.count(key)) << key;
    }
}

TEST(JsonLinesAnalytics, noFolderMeansNotSupported) {
    pf::JsonLinesAnalytics analytics("");
    EXPECT_FALSE(analytics.isSupported());
    EXPECT_FALSE(analytics.createTracker({"UA-1", "id", "Brimvex", "1.0.7", false}));
}

} // namespace
