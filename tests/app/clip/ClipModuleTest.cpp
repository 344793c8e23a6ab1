// End to end: `brimvex replay FILE --out CLIP` run by a copy of the real program in a folder of its own,
// with its video module beside it or in the installed layout (../lib/brimvex), or with none, a broken one,
// or one that is not the game's. Without a usable module the command says so in one line, ends with status
// 1 and writes nothing; with the build's module in the installed place it writes the clip.
#include "support/ClipProbe.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* MODULE = "brimvex_video.so";

fs::path workDir() {
    return fs::temp_directory_path() / ("brimvex-clip-module-" + std::to_string(::getpid()));
}
fs::path programFolder() {
    return workDir() / "games";
}
fs::path installedFolder() {
    return workDir() / "lib" / "brimvex";
}

class ClipModule : public ::testing::Test {
  protected:
    // A copy of the program (not a link: it finds its module from where its own file is), with the
    // build's data beside it, and a short recorded round.
    static void SetUpTestSuite() {
        fs::remove_all(workDir());
        fs::create_directories(programFolder());
        fs::copy_file(BRIMVEX_BINARY, programFolder() / "brimvex");
        fs::create_directory_symlink(BRIMVEX_RES_DIR, programFolder() / "res");
        const CommandOutput sim = runCommand(
            std::string(BRIMVEX_BINARY) + " sim --level 0 --seed 2 --rounds 1 --bot --max-time 2 --record " +
            (workDir() / "rec").string());
        ASSERT_EQ(sim.status, 0) << sim.out;
        replay = (workDir() / "rec" / "level0-round0001.bvr").string();
    }
    static void TearDownTestSuite() { fs::remove_all(workDir()); }

    void SetUp() override {
        fs::remove(programFolder() / MODULE);
        fs::remove_all(workDir() / "lib");
    }

    // Puts `module` (a file, or nothing when empty) at `folder`/brimvex_video.so.
    static void place(const fs::path& module, const fs::path& folder) {
        fs::create_directories(folder);
        if (!module.empty()) fs::copy_file(module, folder / MODULE, fs::copy_options::overwrite_existing);
    }

    static CommandOutput clip(const fs::path& out) {
        return runCommand("cd " + workDir().string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                          (programFolder() / "brimvex").string() + " replay " + replay + " --out " +
                          out.string() + " --screen 768x1024 --profile " +
                          (workDir() / "profile.db").string() + " 2>&1");
    }

    static inline std::string replay;
};

TEST_F(ClipModule, withoutAUsableModuleTheClipIsRefusedInOneLineWithStatus1) {
    const fs::path text = workDir() / "text.so";
    { std::ofstream(text) << "not a module\n"; }
    // A module in the folder the command is started from is never taken.
    place(BRIMVEX_VIDEO_MODULE, workDir());
    const fs::path modules = BRIMVEX_TEST_MODULES_DIR;
    struct Case {
        const char* what;
        fs::path module, folder;
        std::string says;
    } cases[] = {
        {"none", {}, programFolder(), "(install the package brimvex-video)"},
        {"not a shared object", text, programFolder(), "does not load"},
        {"no entry", modules / "no-entry" / MODULE, programFolder(), "is not a video module of this game"},
        {"another interface version", modules / "foreign-version" / MODULE, programFolder(),
         "is of interface version"},
        {"another interface version, installed", modules / "foreign-version" / MODULE, installedFolder(),
         (installedFolder() / MODULE).string() + " is of interface version"},
    };
    for (const Case& c : cases) {
        SetUp();
        place(c.module, c.folder);
        const fs::path out = workDir() / "clip.mp4";
        const CommandOutput run = clip(out);
        EXPECT_EQ(run.status, 1) << c.what << ": " << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << c.what << ": " << run.out;
        EXPECT_NE(run.out.find("this build cannot write video clips: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.what << ": " << run.out;
        EXPECT_FALSE(fs::exists(out)) << c.what;
        EXPECT_FALSE(fs::exists(out.string() + ".part")) << c.what;
    }
}

TEST_F(ClipModule, theModuleInTheInstalledLayoutWritesTheClip) {
    place(BRIMVEX_VIDEO_MODULE, installedFolder());
    const fs::path out = workDir() / "installed.webm";
    const CommandOutput run = clip(out);
    ASSERT_EQ(run.status, 0) << run.out;
    const ClipProbe probe = ClipProbe::read(out.string());
    EXPECT_EQ(probe.videoCodec, "vp9");
    EXPECT_EQ(probe.audioCodec, "opus");
    EXPECT_EQ(probe.width, 384);
    EXPECT_GT(probe.videoFrames, 30);
}

} // namespace
