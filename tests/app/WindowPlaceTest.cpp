// End to end under a virtual X server (1600x1200): the window shows the game's icon, and its place and
// size come back at the next launch, onto the screen when the kept place lies off it.
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

TEST(WindowPlace, iconAndPlaceKeptBetweenLaunches) {
    ProfileTestDir home;
    const CommandOutput run = runCommand(
        "xvfb-run -a -s '-screen 0 1600x1200x24' " + std::string(BRIMVEX_SOURCE_DIR) +
        "/tests/e2e/window/icon_and_place.sh " + BRIMVEX_BINARY + " " + home.path().string() + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("icon 192x192\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("kept 123 45 500 700 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("back 123,45 500x700\n"), std::string::npos) << run.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(clamped (-?\d+),(-?\d+) (\d+)x(\d+))")))
        << run.out;
    EXPECT_GE(std::stoi(m[1]), 0);
    EXPECT_LE(std::stoi(m[1]) + std::stoi(m[3]), 1600) << run.out;
    EXPECT_EQ(std::stoi(m[3]), 500);
    EXPECT_EQ(std::stoi(m[4]), 700);
}

} // namespace
