// End to end: the real binary, headless, on a phone-shaped screen and on 768×1024. A scripted finger taps
// the finger strip where it is drawn on that screen; the round plays unsteered until the ball meets a spike,
// and the profile and analytics it leaves tell what the round's end did: the game counted, best and last
// score stored, the reward paid, the reports made once the menu was back.
#include "support/CommandOutput.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string output(const std::string& command, int& status) {
    const CommandOutput c = runCommand(command);
    status = c.status;
    return c.out;
}

std::map<std::string, double> numbersIn(const fs::path& db) {
    std::map<std::string, double> values;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return values;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT key, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (key) values[key] = sqlite3_column_double(st, 1);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return values;
}

// Analytics events by category, their actions as numbers.
std::map<std::string, double> eventsIn(const fs::path& file) {
    std::map<std::string, double> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("hit", "") == "event")
            events[j.value("category", "")] = std::stod(j.value("action", "0"));
    }
    return events;
}

struct Screen {
    int width, height;
};

class RoundEndShot : public ::testing::TestWithParam<Screen> {};

TEST_P(RoundEndShot, aRoundStartedByATapEndsWithScoresRewardAndReports) {
    const Screen s = GetParam();
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const fs::path dir =
        fs::temp_directory_path() / ("brimvex-round-end-" + size + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int status = -1;
    // Where the stage lands on this screen: the 3:4 box covering it, its hidden margins in points.
    const auto info = nlohmann::json::parse(
        output(std::string(BRIMVEX_BINARY) + " info --screen " + size + " 2>/dev/null", status));
    ASSERT_EQ(status, 0);
    const double scale = std::max(s.width / 768.0, s.height / 1024.0);
    const double offX = info["SCREEN_X_OFFSET"], offY = info["SCREEN_Y_OFFSET"];
    // The finger strip runs to the bottom of the visible stage: a point 64 above the bottom, centred.
    const double stageX = 384, stageY = 1024 - offY - 64;
    const int px = int((stageX - offX) * scale), py = int((stageY - offY) * scale);
    ASSERT_GT(py, 0);
    ASSERT_LT(py, s.height);
    {
        std::ofstream script(dir / "tap.txt");
        script << "400 down " << px << " " << py << "\n403 up " << px << " " << py << "\n";
    }
    const fs::path db = dir / "profile.db";
    const std::string cmd = std::string(BRIMVEX_BINARY) +
                            " shot --frames 20000 --seed 2 --ads none --lang en" + " --screen " + size +
                            " --script " + (dir / "tap.txt").string() + " --profile " + db.string() +
                            " --out " + (dir / "end.png").string() + " 2>&1";
    const std::string out = output(cmd, status);
    ASSERT_EQ(status, 0) << out;
    const auto profile = numbersIn(db);
    const auto events = eventsIn(dir / "analytics.jsonl");
    EXPECT_EQ(profile.count("games") ? profile.at("games") : 0, 1) << "the tap started exactly one round";
    ASSERT_TRUE(events.count("score 0")) << "the round's reports";
    EXPECT_EQ(profile.at("score0false"), events.at("score 0")) << "best score";
    EXPECT_EQ(profile.at("score0true"), events.at("score 0")) << "last score";
    ASSERT_TRUE(events.count("coins"));
    EXPECT_GE(events.at("coins"), 1);
    EXPECT_GE(profile.at("coins"), events.at("coins")) << "the reward was paid (coin bonuses only add)";
    EXPECT_EQ(profile.at("rateEvents"), 1) << "one significant event for the rating prompt";
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Screens, RoundEndShot, ::testing::Values(Screen{390, 844}, Screen{768, 1024}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
