// Every writer of a file the program is told to make, against what may stand at the name: the new content
// appears whole or the old stays whole, a failure is one line and status 1, and a device, a pipe or a
// folder at the name is still what it was afterwards (never renamed over).
#include "platform/storage/ProfileTestDir.h"
#include "platform/storage/TestTmpfs.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
constexpr const char* OLD = "the old content";

mode_t kindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The lines a program printed, without the progress bar a clip draws on stderr as it renders.
int messageLines(const std::string& err) {
    int n = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = err.substr(start, end - start);
        n += line.find('%') == std::string::npos || line.find("brimvex: replay:") != std::string::npos;
    }
    return n;
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Writer {
    const char* name;
    const char* file; // the name written, inside the test's output folder
    // The command line, given the output folder and the inputs' folder.
    std::function<std::vector<std::string>(const std::string& out, const ProfileTestDir& inputs)> argv;
};

// Where the target stands: in the test's own folder, or in a small file system of the test's own mounted
// there, full or read-only once the target is made.
enum class Folder { Own, Full, ReadOnly };

struct Target {
    const char* name;
    // Makes the thing at `path`; false when it cannot be made here (a device node needs root).
    std::function<bool(const std::string& path)> make;
    int status;
    const char* reason; // a part of the one line of a failure
    Folder folder = Folder::Own;
};

bool makeRegular(const std::string& path) {
    ProfileTestDir::write(path, OLD);
    return true;
}

std::vector<Target> targets() {
    return {
        {"missing", [](const std::string&) { return true; }, 0, nullptr},
        {"regular", makeRegular, 0, nullptr},
        {"link to a regular file",
         [](const std::string& path) {
             return makeRegular(path + ".real") && ::symlink((path + ".real").c_str(), path.c_str()) == 0;
         },
         0, nullptr},
        {"fifo nobody reads", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, 1,
         "nothing reads from it"},
        {"null device of our own",
         [](const std::string& path) {
             return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
         },
         0, nullptr},
        {"full device of our own",
         [](const std::string& path) {
             return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
         },
         1, "No space left on device"},
        {"folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, 1, "directory"},
        {"regular file on a full file system", makeRegular, 1, "No space left on device", Folder::Full},
        {"regular file in a read-only folder", makeRegular, 1, "Read-only file system", Folder::ReadOnly},
    };
}

// A round played by nobody (it ends within seconds), as a replay file and kept as level 0's best round.
void prepareInputs(const ProfileTestDir& inputs) {
    const ChildResult sim = runChild({BRIMVEX_BINARY, "sim", "--level", "0", "--seed", "4", "--rounds", "1",
                                      "--record", inputs.file("rec")},
                                     HEADLESS);
    ASSERT_EQ(sim.status, 0) << sim.err;
    ReplayRecord record;
    std::string error;
    ASSERT_TRUE(ReplayFile::read(inputs.file("rec/level0-round0001.bvr"), record, error)) << error;
    ASSERT_TRUE(ReplayStore(inputs.file("profile.db")).save(record));
    ProfileTestDir::write(inputs.file("round.bvr"),
                          ProfileTestDir::read(inputs.file("rec/level0-round0001.bvr")));
}

std::vector<Writer> writers() {
    const auto shot = [](const std::string& out, const ProfileTestDir& in, const char* option,
                         const char* file) {
        return std::vector<std::string>{
            BRIMVEX_BINARY, "shot", "--frames",       "5",         "--screen",
            "390x844",      option, out + "/" + file, "--profile", in.file("shot-profile.db")};
    };
    return {
        {"shot --out", "shot.png",
         [=](const std::string& out, const ProfileTestDir& in) {
             return shot(out, in, "--out", "shot.png");
         }},
        {"shot --layout", "layout.json",
         [=](const std::string& out, const ProfileTestDir& in) {
             return shot(out, in, "--layout", "layout.json");
         }},
        {"replay --export", "best.bvr",
         [](const std::string& out, const ProfileTestDir& in) {
             return std::vector<std::string>{BRIMVEX_BINARY,
                                             "replay",
                                             "--level",
                                             "0",
                                             "--best",
                                             "--export",
                                             out + "/best.bvr",
                                             "--profile",
                                             in.file("profile.db")};
         }},
        {"replay --out", "clip.gif",
         [](const std::string& out, const ProfileTestDir& in) {
             return std::vector<std::string>{BRIMVEX_BINARY, "replay",          in.file("round.bvr"),
                                             "--out",        out + "/clip.gif", "--screen",
                                             "200x356",      "--profile",       in.file("clip-profile.db")};
         }},
        {"sim --trace", "trace.jsonl",
         [](const std::string& out, const ProfileTestDir&) {
             return std::vector<std::string>{
                 BRIMVEX_BINARY,      "sim", "--level", "0", "--seed", "4", "--rounds", "1", "--trace",
                 out + "/trace.jsonl"};
         }},
        {"sim --record", "level0-round0001.bvr",
         [](const std::string& out, const ProfileTestDir&) {
             return std::vector<std::string>{BRIMVEX_BINARY, "sim", "--level",  "0", "--seed", "4",
                                             "--rounds",     "1",   "--record", out};
         }},
    };
}

} // namespace

TEST(FileWritersCommand, everyWriterLeavesTheNewFileWholeOrTheOldAndNeverReplacesWhatIsNoRegularFile) {
    ProfileTestDir inputs;
    prepareInputs(inputs);
    for (const Writer& writer : writers()) {
        for (const Target& target : targets()) {
            ProfileTestDir out;
            const std::string path = out.file(writer.file);
            const std::string what = std::string(writer.name) + " at a " + target.name;
            std::unique_ptr<TestTmpfs> tmpfs; // dropped before `out`: unmounted, then removed
            if (target.folder != Folder::Own) {
                if (!TestTmpfs::canMount()) {
                    std::cerr << what << ": not made: " << TestTmpfs::NOT_ROOT << '\n';
                    continue;
                }
                tmpfs = std::make_unique<TestTmpfs>(out.path().string(), 1024 * 1024);
                ASSERT_TRUE(tmpfs->mounted()) << what << ": " << tmpfs->why();
            }
            if (!target.make(path)) continue; // a device node where the test is not root
            if (target.folder == Folder::Full) ASSERT_TRUE(tmpfs->fill("filler")) << tmpfs->why();
            if (target.folder == Folder::ReadOnly) ASSERT_TRUE(tmpfs->makeReadOnly()) << tmpfs->why();
            const std::vector<std::string> before = namesIn(out.path());
            const mode_t kind = kindOf(path);
            const ChildResult run = runChild(writer.argv(out.path().string(), inputs), HEADLESS, 60);
            EXPECT_FALSE(run.timedOut) << what;
            EXPECT_EQ(run.status, target.status) << what << "\n" << run.err;
            if (target.status != 0) {
                EXPECT_EQ(messageLines(run.err), 1) << what << "\n" << run.err;
                EXPECT_NE(run.err.find(target.reason), std::string::npos) << what << "\n" << run.err;
            }
            // Nothing left beside it: no temporary file, no part of a clip.
            std::vector<std::string> after = before;
            if (std::string(target.name) == "missing") after = {writer.file};
            EXPECT_EQ(namesIn(out.path()), after) << what;
            const std::string written =
                std::string(target.name) == "link to a regular file" ? path + ".real" : path;
            if (kind == S_IFCHR || kind == S_IFIFO || kind == S_IFDIR || kind == S_IFLNK)
                EXPECT_EQ(kindOf(path), kind) << what << ": no longer what it was";
            if (target.status != 0 && kind == S_IFREG)
                EXPECT_EQ(ProfileTestDir::read(path), OLD) << what << ": the old content is not whole";
            if (target.status == 0 && (kind == 0 || kind == S_IFREG || kind == S_IFLNK)) {
                const std::string content = ProfileTestDir::read(written);
                EXPECT_TRUE(!content.empty() && content != OLD) << what << ": the new content is not there";
            }
        }
    }
}

TEST(FileWritersCommand, aReplayWrittenWholeReadsBackAsTheKeptRound) {
    ProfileTestDir inputs;
    prepareInputs(inputs);
    ProfileTestDir out;
    const ChildResult run = runChild(writers()[2].argv(out.path().string(), inputs), HEADLESS);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ProfileTestDir::read(out.file("best.bvr")), ProfileTestDir::read(inputs.file("round.bvr")));
}
