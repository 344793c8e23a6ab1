// End to end: with no display to open the game says so in one line and ends with status 1, while the
// commands that draw nothing on screen run without one.
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The environment of a machine with no display server: no display variables, no driver named.
const std::string NO_DISPLAY = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ";

struct DisplayCase {
    const char* name;
    const char* environment;
    const char* says;
};

class NoDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, playIsOneLineAndStatusOne) {
    const DisplayCase& c = GetParam();
    ProfileTestDir dir;
    const CommandOutput run = runCommand(NO_DISPLAY + c.environment + " " + BRIMVEX_BINARY + " --profile " +
                                         dir.file("profile.db") + " 2>&1; echo status=$?");
    EXPECT_NE(run.out.find("status=1\n"), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    EXPECT_EQ(run.out.rfind(std::string("brimvex: cannot start: ") + c.says, 0), 0u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    testing::Values(DisplayCase{"noneNamed", "", "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
                    // A display that no server answers (no X server runs as display 65000 here).
                    DisplayCase{"unreachable", "DISPLAY=:65000", "cannot open the display :65000"}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(NoDisplayNeeded, commandsThatDrawNothingOnScreenRunWithoutOne) {
    ProfileTestDir dir;
    const std::string program = NO_DISPLAY + BRIMVEX_BINARY;
    const std::string profile = " --profile " + dir.file("profile.db");
    const std::string round = dir.file("rounds");
    const std::string commands[] = {
        program + " info",
        program + " sim --level 0 --seed 3 --rounds 1 --bot --max-time 2 --record " + round,
        program + " replay --check " + round + "/level0-round0001.bvr",
        program + " replay " + round + "/level0-round0001.bvr --out " + dir.file("clip.gif") +
            " --screen 320x480",
        program + " shot --frames 30 --screen 768x1024 --out " + dir.file("shot.png") + profile,
        "BRIMVEX_EXIT_WHEN_READY=1 " + program + " --headless --screen 768x1024" + profile,
    };
    for (const std::string& command : commands) {
        const CommandOutput run = runCommand(command + " 2>&1");
        EXPECT_EQ(run.status, 0) << command << "\n" << run.out;
        EXPECT_EQ(run.out.find("display"), std::string::npos) << command << "\n" << run.out;
    }
}

} // namespace
