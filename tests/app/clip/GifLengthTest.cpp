// A GIF weighs about a megabyte a second at the default clip size: past its stated length it is refused
// before anything is rendered, and one that is made stays under the stated size.
#include "app/clip/ClipCommand.h"
#include "platform/storage/ProfileTestDir.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(GifLength, aRoundTooLongForAGifIsRefusedInOneLineAndASmallerScreenHoldsIt) {
    const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    ProfileTestDir dir;
    // The bot's round of seed 3 lasts over a minute.
    const ChildResult sim = runChild({BRIMVEX_BINARY, "sim", "--level", "0", "--seed", "3", "--rounds", "1",
                                      "--bot", "--record", dir.file("rec")},
                                     headless);
    ASSERT_EQ(sim.status, 0) << sim.err;
    const std::string round = dir.file("rec/level0-round0001.bvr");

    const ChildResult refused = runChild(
        {BRIMVEX_BINARY, "replay", round, "--out", dir.file("long.gif"), "--profile", dir.file("profile.db")},
        headless);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(lineCount(refused.err), 1) << refused.err;
    EXPECT_NE(refused.err.find(": a GIF of this round would run "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(
                  " s; at 540x960 a GIF holds at most 60 s (about 60 MB): write .mp4 or .webm instead"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(dir.file("long.gif")));

    // A quarter of the pixels holds four times as long.
    const ChildResult made = runChild({BRIMVEX_BINARY, "replay", round, "--out", dir.file("small.gif"),
                                       "--screen", "540x960", "--profile", dir.file("profile.db")},
                                      headless, 120);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_LT(fs::file_size(dir.file("small.gif")),
              static_cast<std::uintmax_t>(ClipCommand::MAX_GIF_MEGABYTES) << 20);
}
