// End to end: `brimvex shot` that cannot write its picture or its layout says so in one line and ends with
// a status other than 0, leaving no cut file behind.
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct FailedWrite {
    const char* name;
    // Limits put on the program before it starts (sh syntax), and the option with the file it is to write.
    const char* limits;
    const char* option;
    const char* file;
    const char* reason;
};

// Under a limit the profile must fit (a hundred KiB; sh counts 512-byte blocks), so that only the shot's
// own file meets it; a limit the profile meets is the last test below.
const FailedWrite CASES[] = {
    // The program ignores the kernel's signal for a file grown too large itself: the write fails instead
    // of ending the program half-way through it.
    {"pictureOverTheFileSizeLimit", "ulimit -f 200;", "--out", "shot.png", "File too large"},
    // The same when a launcher ignores it already.
    {"pictureUnderALauncherIgnoringTheSignal", "ulimit -f 200; trap '' XFSZ;", "--out", "shot.png",
     "File too large"},
    {"pictureInAFolderThatIsNotThere", "", "--out", "missing/shot.png", "No such file or directory"},
    {"layoutInAFolderThatIsNotThere", "", "--layout", "missing/shot.json", "No such file or directory"},
};

class ShotWrite : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(ShotWrite, failsWithOneLineAndLeavesNoFile) {
    if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"))
        GTEST_SKIP() << "the generated pictures are not built: " << BRIMVEX_RES_DIR "/sd/atlas.xml";
    const FailedWrite& c = GetParam();
    ProfileTestDir dir;
    const std::string target = dir.file(c.file);
    // The profile is made before the limit.
    const std::string profile = dir.file("profile.db");
    const std::string program =
        std::string(BRIMVEX_BINARY) + " shot --frames 20 --screen 768x1024 --profile " + profile;
    ASSERT_EQ(runCommand(program + " --out " + dir.file("first.png") + " >/dev/null 2>&1").status, 0);
    const std::string shot = program + " " + c.option + " " + target;
    // The limit is the program's alone: what it prints goes into a pipe, which no file-size limit cuts.
    const CommandOutput result = runCommand("sh -c \"" + std::string(c.limits) + " exec " + shot + " 2>&1\"");
    EXPECT_NE(result.status, 0) << result.out;
    const std::string expected = "brimvex: cannot write " + target + ": " + c.reason;
    int reports = 0;
    for (std::size_t at = 0; (at = result.out.find("cannot write", at)) != std::string::npos; ++at)
        ++reports;
    EXPECT_EQ(reports, 1) << result.out;
    EXPECT_NE(result.out.find(expected + "\n"), std::string::npos) << result.out;
    EXPECT_FALSE(fs::exists(target));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    EXPECT_TRUE(fs::exists(dir.file("first.png")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShotWrite, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<FailedWrite>& info) {
                             return std::string(info.param.name);
                         });

// A profile that cannot even be made under the limit: one line with the reason, status 1, and none of the
// store's files left behind.
class ShotWriteProfile : public ::testing::TestWithParam<const char*> {};

TEST_P(ShotWriteProfile, overTheFileSizeLimitIsOneLineStatusOneAndLeavesNothing) {
    const std::string limit = std::string("ulimit -f ") + GetParam() + "; ";
    ProfileTestDir dir;
    const std::string shot = std::string(BRIMVEX_BINARY) + " shot --frames 20 --screen 768x1024 --profile " +
                             dir.file("profile.db") + " --out " + dir.file("shot.png");
    const CommandOutput result =
        runCommand("sh -c \"" + limit + "exec " + shot + " 2>&1\" | grep -v '^ALSA'");
    EXPECT_EQ(result.out, "warning: the store " + dir.file("profile.db") +
                              " cannot be opened: File too large; progress cannot be kept\n");
    const CommandOutput status = runCommand("sh -c \"" + limit + "exec " + shot + " >/dev/null 2>&1\"");
    EXPECT_EQ(status.status, 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 0);
}

// No room at all, room for the file's first page, room for the file but not for its write-ahead log.
INSTANTIATE_TEST_SUITE_P(Limits, ShotWriteProfile, ::testing::Values("0", "8", "24"));

TEST(ShotWriteProfileKept, aProfileThereAlreadyStaysAsItWasUnderALimitItMeets) {
    ProfileTestDir dir;
    const std::string shot = std::string(BRIMVEX_BINARY) + " shot --frames 20 --screen 768x1024 --profile " +
                             dir.file("profile.db") + " --out " + dir.file("shot.png");
    ASSERT_EQ(runCommand(shot + " >/dev/null 2>&1").status, 0);
    fs::remove(dir.file("shot.png"));
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        before.push_back(entry.path().filename());
    const auto size = fs::file_size(dir.file("profile.db"));
    const CommandOutput result = runCommand("sh -c \"ulimit -f 16; exec " + shot + " 2>&1\"; echo status=$?");
    EXPECT_NE(result.out.find("cannot be opened: File too large"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("status=1"), std::string::npos) << result.out;
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        after.push_back(entry.path().filename());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(fs::file_size(dir.file("profile.db")), size);
}

} // namespace
