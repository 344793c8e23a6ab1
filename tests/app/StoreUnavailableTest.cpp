// A profile that cannot be had at all: the game plays on from memory, and the player reads why once. With no
// data folder the analytics log has nowhere to go either, and the analytics say so in their own line; nothing
// else (the kept rounds in particular live in the same memory store and say nothing more).
#include "platform/storage/ProfileTestDir.h"
#include "platform/storage/TestTmpfs.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ALSA", 0) != 0) lines.push_back(line); // the sound library's own noise
    return lines;
}

} // namespace

TEST(StoreUnavailable, theStoreSaysWhyOnceAndTheAnalyticsTheirOwnLineAndTheRoundPlaysOn) {
    const struct {
        const char* name;
        // Makes `folder` a place where no store can be kept; false with the reason when that is not possible.
        std::function<bool(const std::string& folder, std::unique_ptr<TestTmpfs>& mount, std::string& why)>
            make;
    } cases[] = {
        {"a file where the folder should be",
         [](const std::string& folder, std::unique_ptr<TestTmpfs>&, std::string&) {
             ProfileTestDir::write(folder, "not a folder");
             return true;
         }},
        {"a read-only folder",
         [](const std::string& folder, std::unique_ptr<TestTmpfs>& mount, std::string& why) {
             fs::create_directory(folder);
             if (!TestTmpfs::canMount()) return ::chmod(folder.c_str(), 0500) == 0;
             mount = std::make_unique<TestTmpfs>(folder, 64 * 1024);
             if (mount->mounted() && mount->makeReadOnly()) return true;
             why = mount->why();
             return false;
         }},
    };
    for (const auto& c : cases) {
        ProfileTestDir dir;
        const std::string folder = dir.file("data");
        std::unique_ptr<TestTmpfs> mount; // dropped before `dir`
        std::string why;
        ASSERT_TRUE(c.make(folder, mount, why)) << c.name << ": " << why;
        const std::string profile = folder + "/profile.db";
        const ChildResult run = runChild({BRIMVEX_BINARY, "shot", "--frames", "20", "--screen", "390x844",
                                          "--profile", profile, "--out", dir.file("shot.png")},
                                         HEADLESS, 60);
        ::chmod(folder.c_str(), 0700);
        EXPECT_FALSE(run.timedOut) << c.name;
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
        // The store's line may name the system's reason between the two parts.
        const std::vector<std::string> lines = linesOf(run.err);
        ASSERT_EQ(lines.size(), 2u) << c.name << "\n" << run.err;
        EXPECT_EQ(lines[0].rfind("warning: the store " + profile + " cannot be opened", 0), 0u) << lines[0];
        EXPECT_TRUE(lines[0].ends_with("; progress cannot be kept")) << lines[0];
        EXPECT_EQ(lines[1], "GA not supported");
        EXPECT_GT(fs::file_size(dir.file("shot.png")), 0u) << c.name;
    }
}
