// Ctrl-C or SIGTERM while a clip renders: the render stops at once, leaves no file (no clip, no part of
// one) and ends with the shell's status for the signal.
#include "platform/storage/ProfileTestDir.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

} // namespace

TEST(ClipStopSignal, aSignalDuringTheRenderStopsItRemovesThePartAndEndsWithTheShellsStatus) {
    ProfileTestDir dir;
    // A bot's round of a minute or more: far longer to render than the test waits.
    const ChildResult sim = runChild({BRIMVEX_BINARY, "sim", "--level", "0", "--seed", "3", "--rounds", "1",
                                      "--bot", "--record", dir.file("rec")},
                                     HEADLESS);
    ASSERT_EQ(sim.status, 0) << sim.err;
    const struct {
        int signal;
        const char* name;
        int status;
    } cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
    for (const auto& c : cases) {
        bool sent = false;
        const ChildResult run =
            runChild({BRIMVEX_BINARY, "replay", dir.file("rec/level0-round0001.bvr"), "--out",
                      dir.file("clip.webm"), "--profile", dir.file("profile.db")},
                     HEADLESS, 60, [&](pid_t pid, const std::string& err) {
                         // Once the bar has moved: the encoder has its part file open by then.
                         if (!sent && err.find("  2%") != std::string::npos) {
                             ::kill(pid, c.signal);
                             sent = true;
                         }
                     });
        ASSERT_TRUE(sent) << c.name << ": the render never got under way\n" << run.err;
        EXPECT_FALSE(run.timedOut) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(std::string("clip.webm: stopped by ") + c.name + "; no clip is written\n"),
                  std::string::npos)
            << run.err;
        // The bar stopped well before its end.
        EXPECT_EQ(run.err.find(" 50%"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(dir.file("clip.webm"))) << c.name;
        EXPECT_FALSE(fs::exists(dir.file("clip.webm.part"))) << c.name;
    }
}
