// The real program, placed as a build, an installation or a lone copy, finds its data (or says in one
// line where it looked) by its own location and $XDG_DATA_DIRS.
#include "platform/assets/AssetFixtures.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

struct ProcessResult {
    int status = -1;
    std::string out;
};

// Runs `program` with `args` and $XDG_DATA_DIRS set; every piece is a test string or a temporary path.
ProcessResult run(const fs::path& program, const std::string& args, const fs::path& xdgDataDirs) {
    const std::string cmd = "cd / && XDG_DATA_HOME=" + (xdgDataDirs / "home").string() +
                            " XDG_DATA_DIRS=" + xdgDataDirs.string() +
                            " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + program.string() + " " + args +
                            " 2>&1";
    const CommandOutput c = runCommand(cmd);
    ProcessResult r;
    r.status = c.status;
    r.out = c.out;
    return r;
}

// The program finds itself through /proc/self/exe, which sees through symbolic links: a hard link (or a
// copy on another file system) really puts it at `to`.
fs::path placeProgram(const fs::path& to) {
    fs::create_directories(to.parent_path());
    std::error_code error;
    fs::create_hard_link(BRIMVEX_BINARY, to, error);
    if (error) fs::copy_file(BRIMVEX_BINARY, to);
    return to;
}

void linkData(const fs::path& at) {
    fs::create_directories(at.parent_path());
    fs::create_directory_symlink(BRIMVEX_RES_DIR, at);
}

// A simulation's summary without its speed, which differs from run to run.
nlohmann::json summary(const std::string& out) {
    nlohmann::json j = nlohmann::json::parse(out);
    j.erase("simFramesPerSecond");
    return j;
}

const char* const SIM = "sim --level 0 --seed 1 --rounds 3 --bot";

TEST(GameDataFolder, missingDataIsOneLineNamingEveryPlaceAndStatusOne) {
    TempDir dir;
    const fs::path program = placeProgram(dir.path() / "prefix/bin/brimvex");
    const fs::path shared = dir.path() / "xdg";
    const std::string shot = "shot --out " + (dir.path() / "x.png").string();
    for (const std::string& args : {std::string(SIM), shot, std::string("--headless")}) {
        const ProcessResult r = run(program, args, shared);
        EXPECT_EQ(r.status, 1) << args << ": " << r.out;
        ASSERT_FALSE(r.out.empty()) << args;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": more than one line: " << r.out;
        for (const fs::path& place :
             {dir.path() / "prefix/bin/res", dir.path() / "prefix/share/brimvex", shared / "brimvex"})
            EXPECT_NE(r.out.find(place.string()), std::string::npos)
                << args << ": " << place << " not named in " << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "x.png"));
}

TEST(GameDataFolder, everyLayoutPlaysAsTheBuildDoes) {
    TempDir dir;
    const fs::path nowhere = dir.path() / "none";
    const ProcessResult build = run(BRIMVEX_BINARY, SIM, nowhere);
    ASSERT_EQ(build.status, 0) << build.out;

    // Installed: <prefix>/bin/brimvex with <prefix>/share/brimvex.
    const fs::path installed = placeProgram(dir.path() / "usr/bin/brimvex");
    linkData(dir.path() / "usr/share/brimvex");
    // Moved away from its installation, found again through $XDG_DATA_DIRS.
    const fs::path moved = placeProgram(dir.path() / "elsewhere/brimvex");
    const fs::path shared = dir.path() / "shared";
    linkData(shared / "brimvex");

    struct Case {
        fs::path program;
        fs::path xdg;
    };
    for (const Case& c :
         {Case{installed, nowhere}, Case{moved, fs::path(nowhere.string() + ":" + shared.string())}}) {
        const ProcessResult r = run(c.program, SIM, c.xdg);
        ASSERT_EQ(r.status, 0) << c.program << ": " << r.out;
        EXPECT_EQ(summary(r.out), summary(build.out)) << c.program;
    }
}

} // namespace
