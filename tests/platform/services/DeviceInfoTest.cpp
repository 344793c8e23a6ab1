#include "platform/services/DeviceInfo.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The values read the way the shell reads the file (it is shell assignments), quotes and all resolved.
TEST(DeviceInfo, osReleaseValuesAreWhatTheShellReads) {
    if (!std::filesystem::exists("/etc/os-release")) GTEST_SKIP() << "this machine has no /etc/os-release";
    for (const char* key : {"NAME", "VERSION_ID", "PRETTY_NAME", "ID"}) {
        const CommandOutput shell =
            runCommand(std::string("sh -c '. /etc/os-release; printf %s \"$") + key + "\"'");
        ASSERT_EQ(shell.status, 0) << key;
        EXPECT_EQ(pf::DeviceInfo::get().osRelease(key), shell.out) << key;
    }
    EXPECT_EQ(pf::DeviceInfo::get().osRelease("NO_SUCH_KEY"), "");
}

} // namespace
