/*
 * Checks the analytics log as it lands on disk: one JSON object to a line, a closed set of keys,
 * and rotation into older files when a line would pass the size bound. The tests drive
 * pf::JsonLinesAnalytics through createTracker and the send calls, then read the file back as
 * parsed lines or as raw bytes. The order matters, as an event sent before createTracker leaves no
 * trace. The rotation tests first put a log of known size and letter in place, so each older file
 * can be told by its content.
 */
#include "platform/services/JsonLinesAnalytics.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace {

// A line that is not whole JSON makes parse throw, which fails the test, so reading is itself a
// check. A file that is not there gives no lines.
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
        // The line break must be escaped or this hit would take two lines, and \xFF is not UTF-8,
        // on which nlohmann's dump throws by default.
        analytics.sendEvent("error", "line one\nline \"two\"\t\xFF");
    }
    const auto lines = readLines(file);
    // Four hits were sent, less the one before createTracker.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["hit"], "screenview");
    EXPECT_EQ(lines[0]["screen"], "main");
    EXPECT_EQ(lines[1]["category"], "score 2");
    EXPECT_EQ(lines[1]["action"], "45");
    EXPECT_EQ(lines[2]["action"].get<std::string>().substr(0, 8), "line one");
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

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A log filled to `bytes` with a recognisable letter, then one event sent to it.
void fillAndSend(const std::string& file, std::uintmax_t bytes, char letter) {
    ProfileTestDir::write(file, std::string(bytes, letter));
    pf::JsonLinesAnalytics analytics(file);
    analytics.createTracker({"UA-1", "0A1B2C3D-0000-4000-8000-000000000000", "Brimvex", "1.0.7", false});
    analytics.sendEvent("coins", "3");
}

} // namespace

TEST(JsonLinesAnalyticsRotation, aLineThatWouldPassTheBoundMovesTheLogAsideAndKeepsTwo) {
    ProfileTestDir dir;
    const std::string file = dir.file("analytics.jsonl");
    constexpr std::uintmax_t bound = pf::JsonLinesAnalytics::ROTATE_AT_BYTES;
    // Room for the line: no rotation, the file grows past nothing.
    fillAndSend(file, 1000, 'a');
    EXPECT_EQ(bytesOf(file).substr(0, 1000), std::string(1000, 'a'));
    EXPECT_FALSE(std::filesystem::exists(file + ".1"));
    // A full log: it becomes .1, the line starts a new one.
    fillAndSend(file, bound - 10, 'b');
    // Ten free bytes are fewer than the event line needs, so the log moves before the write and .1
    // holds nothing but the b's.
    EXPECT_EQ(bytesOf(file + ".1"), std::string(bound - 10, 'b'));
    ASSERT_EQ(readLines(file).size(), 1u);
    EXPECT_EQ(readLines(file)[0]["category"], "coins");
    fillAndSend(file, bound, 'c');
    // The b's have to leave .1 for .2 before the c's take .1, or they would be lost.
    EXPECT_EQ(bytesOf(file + ".2"), std::string(bound - 10, 'b'));
    EXPECT_EQ(bytesOf(file + ".1"), std::string(bound, 'c'));
    // A third rotation lets the oldest go: never more than the log and two older files.
    fillAndSend(file, bound, 'd');
    EXPECT_EQ(bytesOf(file + ".2"), std::string(bound, 'c'));
    EXPECT_EQ(bytesOf(file + ".1"), std::string(bound, 'd'));
    EXPECT_FALSE(std::filesystem::exists(file + ".3"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

TEST(JsonLinesAnalyticsRotation, somethingThatIsNotAFileWhereAnOlderLogGoesStopsTheLogUnbroken) {
    ProfileTestDir dir;
    const std::string file = dir.file("analytics.jsonl");
    // A file cannot be renamed over a directory, so .1 has nowhere to go and the log cannot take
    // its place.
    std::filesystem::create_directory(file + ".2");
    ProfileTestDir::write(file + ".1", "older\n");
    fillAndSend(file, pf::JsonLinesAnalytics::ROTATE_AT_BYTES, 'e');
    // Nothing renamed over the folder, nothing lost, and the log not grown past its bound.
    EXPECT_TRUE(std::filesystem::is_directory(file + ".2"));
    EXPECT_EQ(bytesOf(file + ".1"), "older\n");
    // Exactly the bound: the event was dropped, not added to the full log.
    EXPECT_EQ(std::filesystem::file_size(file), pf::JsonLinesAnalytics::ROTATE_AT_BYTES);
}
