/*
 * Starts real programs and checks the files they leave behind, since a launch returns without
 * waiting for the program to finish its work. Covered are arguments passed on unchanged, a program
 * that does not exist, and command lines that are refused.
 */
#include "platform/services/ProcessLauncher.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using pf::ProcessLauncher;

// Waits for the started program to leave its mark; the wait bounds a hang, it measures nothing.
bool appears(const std::filesystem::path& file) {
    // At most 500 waits of 10 ms, about five seconds, before giving up.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(file);
}

TEST(ProcessLauncher, argumentsReachTheProgramLiterally) {
    ProfileTestDir dir;
    // Through a shell this would make two folders and run two more commands.
    const std::string tricky = "a b;touch " + dir.file("injected") + " $(touch " + dir.file("subst") + ")";
    std::string error;
    ASSERT_TRUE(ProcessLauncher::launch({"mkdir", "-p", (dir.path() / tricky).string()}, error)) << error;
    EXPECT_TRUE(appears(dir.path() / tricky));
    // Waiting for a second program also gives a wrongly started command time to leave its file
    // before the absence checks below.
    ASSERT_TRUE(ProcessLauncher::launch({"touch", dir.file("last")}, error)) << error;
    EXPECT_TRUE(appears(dir.path() / "last"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a b"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "injected"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "subst"));
    ProcessLauncher::reap();
}

TEST(ProcessLauncher, missingProgramIsAnErrorNotACrash) {
    std::string error;
    EXPECT_FALSE(ProcessLauncher::launch({"brimvex-no-such-program-4711", "x"}, error));
    // The message has to name the program that could not be started.
    EXPECT_NE(error.find("brimvex-no-such-program-4711"), std::string::npos);
}

TEST(ProcessLauncher, refusesWhatIsNoProgramName) {
    std::string error;
    EXPECT_FALSE(ProcessLauncher::launch({}, error));
    EXPECT_FALSE(ProcessLauncher::launch({""}, error));
    // A name that begins with a dash is an option, not a program, and is refused.
    EXPECT_FALSE(ProcessLauncher::launch({"-c", "true"}, error));
}

} // namespace
