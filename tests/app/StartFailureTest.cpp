// A start that cannot give the player a game ends the program with status 1 and one line: a level file
// with a number no level can use, or a game controller that could not be built.
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace {

namespace fs = std::filesystem;

// `err` holds standard error alone, so its lines can be counted without the program's normal
// output.
struct Outcome {
    int status = -1;
    std::string err;
};

Outcome runShot(const std::string& binary, const ProfileTestDir& dir, const std::string& env = "") {
    // The order of the redirections matters: standard error is first sent to the captured pipe,
    // then standard output is dropped. The other way round, both would be lost. SDL's dummy
    // drivers let the program run without a screen or sound card.
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " " + binary +
                            " shot --frames 150 --out " + dir.file("shot.png") + " --profile " +
                            dir.file("profile.db") + " 2>&1 >/dev/null";
    const CommandOutput c = runCommand(cmd);
    Outcome result;
    result.status = c.status;
    result.err = c.out;
    return result;
}

// Counts newlines, so a last line without one is not counted: "a\nb" gives 1.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The program beside a resource folder of its own, which is the shipped one but for the level file: the
// game finds its data next to itself.
class OwnInstall {
  public:
    explicit OwnInstall(const std::string& config) {
        const fs::path res = dir_.path() / "res";
        fs::create_directories(res);
        // Everything but the level file is linked. A link for config.xml as well would send the
        // write below through to the shipped file.
        for (const auto& entry : fs::directory_iterator(BRIMVEX_RES_DIR)) {
            if (entry.path().filename() != "config.xml")
                fs::create_symlink(entry.path(), res / entry.path().filename());
        }
        ProfileTestDir::write((res / "config.xml").string(), config);
        std::error_code error;
        // A hard link gives the program a path of its own in this folder, where a symbolic link
        // could be followed back to the build folder. Hard links cannot cross file systems, hence
        // the copy when it fails.
        fs::create_hard_link(BRIMVEX_BINARY, binary(), error);
        if (error) fs::copy_file(BRIMVEX_BINARY, binary());
    }
    std::string binary() const { return dir_.file("brimvex"); }

  private:
    ProfileTestDir dir_;
};

std::string shippedConfig() {
    return ProfileTestDir::read(std::string(BRIMVEX_RES_DIR) + "/config.xml");
}

TEST(StartFailure, levelFileWithANumberNoLevelCanUseEndsWithStatusOneAndItsPlace) {
    std::string config = shippedConfig();
    const std::string wanted = "form=\"4\"";
    const std::size_t at = config.find(wanted);
    // Without a match, replace() would throw because its position is out of range.
    ASSERT_NE(at, std::string::npos);
    config.replace(at, wanted.size(), "form=\"4000000000\"");
    // The line number is one more than the newlines before the changed attribute. The new text
    // contains no newline, so counting after the replacement gives the same line.
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(config.begin(), config.begin() + at, '\n'));
    OwnInstall install(config);
    ProfileTestDir dir;
    const Outcome outcome = runShot(install.binary(), dir);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("config.xml:" + std::to_string(line) + ": "), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("4000000000"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(dir.file("shot.png")));
}

// The resources are left as they are and only the environment differs, so the built program runs
// from its own place.
TEST(StartFailure, gameControllerThatCannotBeBuiltEndsWithStatusOneAndOneLine) {
    ProfileTestDir dir;
    const Outcome outcome = runShot(BRIMVEX_BINARY, dir, "BRIMVEX_FAIL_AT=game-controller");
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_EQ(lines(outcome.err), 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("game controller"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(dir.file("shot.png")));
}

// The control for the level file test: the same kind of install with the shipped text unchanged
// has to start and write its picture, so the refusal there comes from the changed number and not
// from the linked folder.
TEST(StartFailure, untouchedInstallStartsCleanly) {
    OwnInstall install(shippedConfig());
    ProfileTestDir dir;
    const Outcome outcome = runShot(install.binary(), dir);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(fs::exists(dir.file("shot.png")));
}

} // namespace
