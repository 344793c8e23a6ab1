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

const FailedWrite CASES[] = {
    // The kernel's signal for a file grown too large is ignored, as some launchers do: the write fails.
    {"pictureOverTheFileSizeLimit", "ulimit -f 1; trap '' XFSZ;", "--out", "shot.png", "File too large"},
    {"emptyPictureAllowed", "ulimit -f 0; trap '' XFSZ;", "--out", "shot.png", "File too large"},
    {"layoutOverTheFileSizeLimit", "ulimit -f 0; trap '' XFSZ;", "--layout", "shot.json", "File too large"},
    {"pictureInAFolderThatIsNotThere", "", "--out", "missing/shot.png", "No such file or directory"},
};

class ShotWrite : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(ShotWrite, failsWithOneLineAndLeavesNoFile) {
    if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"))
        GTEST_SKIP() << "the generated pictures are not built: " << BRIMVEX_RES_DIR "/sd/atlas.xml";
    const FailedWrite& c = GetParam();
    ProfileTestDir dir;
    const std::string target = dir.file(c.file);
    // The profile is made before the limit, so only the shot's own file meets it.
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

} // namespace
