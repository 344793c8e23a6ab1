// `brimvex --version`: the game's name and the version of its constants, then the commit it was built
// from, the same as the build folder's own commit.
#include "app/BuildInfo.h"
#include "app/Constants.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

std::string output(const std::string& cmd, int& status) {
    const CommandOutput c = runCommand(cmd);
    status = c.status;
    return c.out;
}

TEST(Version, printsNameVersionAndCommit) {
    int status = -1;
    const std::string out = output(std::string(BRIMVEX_BINARY) + " --version 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "Brimvex 1.0.7\ncommit " + std::string(BuildInfo::commit()) + "\n");
}

TEST(Version, packageAndGameAgreeOnTheVersion) {
    // The build's project version names the package; the constants table is what the game reports.
    EXPECT_EQ(std::string(BRIMVEX_VERSION), Constants::VERSION);
}

TEST(Version, commitIsTheSourceTreesHead) {
    int status = -1;
    std::string head = output("git -C " BRIMVEX_SOURCE_DIR " rev-parse --short=12 HEAD 2>/dev/null", status);
    if (status != 0 || head.empty()) GTEST_SKIP() << "the source tree is not a git repository";
    head.pop_back();
    const std::string commit = BuildInfo::commit();
    EXPECT_EQ(commit.substr(0, commit.find('-')), head);
}

} // namespace
