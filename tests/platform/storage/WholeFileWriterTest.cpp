/*
 * Checks what a whole-file write does to whatever already stands at the name: a file, a link, a
 * FIFO, a device node, an open descriptor or a folder. Regular files must be replaced completely
 * or not at all, while the special kinds are written through and keep their kind. Most cases go
 * through writeWithin, then compare the error text, the kind of the node and the full list of
 * names in the folder. The last two use WholeFileWriter directly, to stop between write and
 * commit.
 */
#include "platform/storage/WholeFileWriter.h"

#include "platform/storage/ProfileTestDir.h"
#include "platform/storage/TestTmpfs.h"
#include "platform/storage/WholeFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

namespace fs = std::filesystem;
using pf::WholeFile;
using pf::WholeFileWriter;

namespace {

// Uses lstat, so a symbolic link is reported as S_IFLNK and not as the kind of its target. A name
// that cannot be examined gives 0, which equals none of the kinds the tests expect.
mode_t kindOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// The write on a thread of its own, so a writer that blocks fails the test instead of holding it up.
bool writeWithin(const std::string& path, const std::string& bytes, std::string& error) {
    // The lambda captures the caller's strings by reference. That holds because this function
    // returns only after the thread has finished, or else ends the whole process.
    auto write = std::async(std::launch::async, [&] { return WholeFile::write(path, bytes, error); });
    // A future from std::async waits for its thread when destroyed, so simply returning after the
    // timeout would hang here just as long as the write itself.
    if (write.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << path << ": the write did not end within 5 s";
        std::_Exit(1); // the thread is stuck in the kernel: nothing else can end it
    }
    return write.get();
}

// A directory iterator gives names in no fixed order, so they are sorted here. Lists compared with
// the result must be in sorted order too.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(WholeFileWriter, aRegularFileOrALinkIsWrittenWholeAndALinkStaysALink) {
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("old"), "the old content, longer than the new");
    ProfileTestDir::write(dir.file("target"), "old target");
    // The target is relative, so it is resolved against the folder the link lies in, not the
    // working directory of the test.
    ASSERT_EQ(::symlink("target", dir.file("link").c_str()), 0);
    // Nothing exists under the target's name yet: the write has to create it there instead of
    // putting a file in place of the link.
    ASSERT_EQ(::symlink("made-by-the-write", dir.file("dangling").c_str()), 0);
    const struct {
        const char* name;
        const char* readBack; // where the new content must appear
    } cases[] = {
        {"missing", "missing"}, {"old", "old"}, {"link", "target"}, {"dangling", "made-by-the-write"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_TRUE(writeWithin(dir.file(c.name), "new", error)) << c.name << ": " << error;
        EXPECT_EQ(ProfileTestDir::read(dir.file(c.readBack)), "new") << c.name;
    }
    EXPECT_EQ(kindOf(dir.file("link")), S_IFLNK);
    EXPECT_EQ(kindOf(dir.file("dangling")), S_IFLNK);
    // The exact list also shows that no temporary file remains: four names were set up, and the
    // writes add only "missing" and "made-by-the-write".
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"dangling", "link", "made-by-the-write",
                                                             "missing", "old", "target"}));
}

TEST(WholeFileWriter, aFifoIsWrittenThroughAndStaysAFifo) {
    ProfileTestDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    // Nobody reads: refused at once rather than waited on.
    EXPECT_FALSE(writeWithin(fifo, "nobody hears this", error));
    EXPECT_EQ(error, "nothing reads from it");
    EXPECT_EQ(kindOf(fifo), S_IFIFO);

    // Opening a FIFO for reading blocks until a writer opens it, so the reader needs a thread of
    // its own. Its read ends when the writer closes its end.
    auto heard = std::async(std::launch::async, [&] { return ProfileTestDir::read(fifo); });
    // The reader's open must come first; the writer's non-blocking open otherwise finds nobody.
    bool written = false;
    // At most 200 attempts with 10 ms between them, so the reader gets about 2 s to open its end.
    // The loop stops at the first success, because a second write would add to what is heard.
    for (int attempt = 0; attempt < 200 && !written; ++attempt) {
        written = WholeFile::write(fifo, std::string("through the pipe"), error);
        if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(written) << error;
    ASSERT_EQ(heard.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(heard.get(), "through the pipe");
    EXPECT_EQ(kindOf(fifo), S_IFIFO);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"fifo"});
}

TEST(WholeFileWriter, aDeviceNodeOfTheTestsOwnIsWrittenThroughAndStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    ProfileTestDir dir;
    // The numbers of the null device and of the full device, on nodes of our own.
    const std::string null = dir.file("null"), full = dir.file("full");
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)), 0);
    std::string error;
    // The null device accepts and discards the bytes, so success and the node's kind are all there
    // is to check. The full device answers a write with ENOSPC, which gives the error text
    // expected below.
    EXPECT_TRUE(writeWithin(null, "into nothing", error)) << error;
    EXPECT_FALSE(writeWithin(full, "no room", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(kindOf(null), S_IFCHR);
    EXPECT_EQ(kindOf(full), S_IFCHR);
    // A link to a device writes through too, and the link stays.
    ASSERT_EQ(::symlink(null.c_str(), dir.file("to-null").c_str()), 0);
    EXPECT_TRUE(writeWithin(dir.file("to-null"), "x", error)) << error;
    EXPECT_EQ(kindOf(dir.file("to-null")), S_IFLNK);
    EXPECT_EQ(kindOf(null), S_IFCHR);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"full", "null", "to-null"}));
}

TEST(WholeFileWriter, aNameOfOneOfTheProcesssOwnDescriptorsIsWrittenThroughItInItsOwnMode) {
    ProfileTestDir dir;
    // A log the shell opened for appending, as `brimvex shot --layout /dev/stdout >> log` has it.
    ProfileTestDir::write(dir.file("log"), "earlier lines\n");
    // O_APPEND belongs to this open descriptor. Each write through it lands at the end of the log,
    // whereas truncating or replacing the file would lose the earlier line.
    const int log = ::open(dir.file("log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(log, 0);
    ASSERT_EQ(::symlink(("/proc/self/fd/" + std::to_string(log)).c_str(), dir.file("stdout").c_str()), 0);
    // Both names lead to the same descriptor, one directly and one through the link, so "a layout"
    // must appear in the log twice.
    for (const std::string& name : {"/proc/self/fd/" + std::to_string(log), dir.file("stdout")}) {
        std::string error;
        EXPECT_TRUE(writeWithin(name, "a layout\n", error)) << name << ": " << error;
    }
    ::close(log);
    EXPECT_EQ(ProfileTestDir::read(dir.file("log")), "earlier lines\na layout\na layout\n");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"log", "stdout"}));
}

TEST(WholeFileWriter, aFolderAtTheNameIsRefusedAndStaysAFolder) {
    ProfileTestDir dir;
    fs::create_directory(dir.file("folder"));
    std::string error;
    EXPECT_FALSE(writeWithin(dir.file("folder"), "x", error));
    EXPECT_EQ(error, "Is a directory");
    EXPECT_EQ(kindOf(dir.file("folder")), S_IFDIR);
}

// As root, permissions do not stop a write: the read-only folder is then a tmpfs mounted read-only.
TEST(WholeFileWriter, aReadOnlyFolderKeepsTheOldFile) {
    ProfileTestDir dir;
    const std::string folder = dir.file("ro");
    fs::create_directory(folder);
    std::unique_ptr<TestTmpfs> readOnly;
    // The mount has to come before the old file is written: mounting over the folder afterwards
    // would hide that file. For the same reason the file system becomes read-only only once "f" is
    // in it.
    if (TestTmpfs::canMount()) {
        readOnly = std::make_unique<TestTmpfs>(folder, 64 * 1024);
        ASSERT_TRUE(readOnly->mounted()) << readOnly->why();
    }
    ProfileTestDir::write(folder + "/f", "old");
    if (readOnly)
        ASSERT_TRUE(readOnly->makeReadOnly()) << readOnly->why();
    else
        ::chmod(folder.c_str(), 0500);
    std::string error;
    EXPECT_FALSE(writeWithin(folder + "/f", "new", error));
    EXPECT_EQ(error, readOnly ? "Read-only file system" : "Permission denied");
    // Without write permission on the folder, a user other than root could not remove "f" from it
    // when the test folder is cleared away.
    if (!readOnly) ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(ProfileTestDir::read(folder + "/f"), "old");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"f"});
}

TEST(WholeFileWriter, aFullFileSystemKeepsTheOldFileAndLeavesNoPartial) {
    if (!TestTmpfs::canMount()) GTEST_SKIP() << TestTmpfs::NOT_ROOT;
    ProfileTestDir dir;
    const std::string folder = dir.file("full");
    fs::create_directory(folder);
    TestTmpfs tmpfs(folder, 256 * 1024);
    ASSERT_TRUE(tmpfs.mounted()) << tmpfs.why();
    ProfileTestDir::write(folder + "/export.bvr", "the good export");
    // Filled after the old export is in place, so that export exists in full while the 64 KiB of
    // the next write find no room.
    ASSERT_TRUE(tmpfs.fill("filler")) << tmpfs.why();
    std::string error;
    EXPECT_FALSE(writeWithin(folder + "/export.bvr", std::string(64 * 1024, 'n'), error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_EQ(ProfileTestDir::read(folder + "/export.bvr"), "the good export");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"export.bvr", "filler"}));
    // Room again: the same write goes through whole.
    fs::remove(folder + "/filler");
    EXPECT_TRUE(writeWithin(folder + "/export.bvr", std::string(64 * 1024, 'n'), error)) << error;
    EXPECT_EQ(ProfileTestDir::read(folder + "/export.bvr"), std::string(64 * 1024, 'n'));
}

TEST(WholeFileWriter, aWriterKilledMidWayLeavesTheOldFileAndItsPartialIsRemovedByTheNext) {
    ProfileTestDir dir;
    const std::string path = dir.file("export.bvr");
    ProfileTestDir::write(path, "the good export");
    // The pipe tells the parent when the child has got past its write. Killing it on a timer
    // instead could strike before the partial file exists.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit or the signal, so it never returns into the test runner,
    // whose remaining tests it would otherwise run a second time.
    if (child == 0) {
        WholeFileWriter writer(path);
        std::string error;
        if (!writer.open(error)) ::_exit(2);
        writer.write(std::string(100000, 'x'));
        ::write(ready[1], "w", 1);
        ::pause(); // killed here, between the write and the commit
        ::_exit(3);
    }
    char c = 0;
    // Blocks until the child's byte arrives. By then its writer has been opened and written to,
    // but not committed.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    // Until it is waited for, a killed child remains as a zombie and its process id stays taken.
    // After the wait the id no longer belongs to a running process.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(ProfileTestDir::read(path), "the good export");
    // The partial's name is the file's name, ".partial-" and the id of the writing process. That
    // id is what ties a leftover to its process.
    const std::string stale = "export.bvr.partial-" + std::to_string(child);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"export.bvr", stale}));

    // Another file's partial and one of a process still running (ours) are not the next writer's to take.
    ProfileTestDir::write(dir.file("other.bvr.partial-1"), "");
    // The id is that of the parent process, so this partial belongs to a process other than the
    // one that writes next.
    const std::string running = "export.bvr.partial-" + std::to_string(::getppid());
    ProfileTestDir::write(dir.file(running), "");
    std::string error;
    ASSERT_TRUE(WholeFile::write(path, std::string("the new export"), error)) << error;
    EXPECT_EQ(ProfileTestDir::read(path), "the new export");
    std::vector<std::string> expected{"export.bvr", running, "other.bvr.partial-1"};
    std::sort(expected.begin(), expected.end());
    // The killed child's partial is absent from the expected names: the successful write has
    // removed it and left the other two alone.
    EXPECT_EQ(namesIn(dir.path()), expected);
}

TEST(WholeFileWriter, aWriterDroppedWithoutCommitLeavesTheOldContentAndNoTrace) {
    ProfileTestDir dir;
    const std::string path = dir.file("trace.jsonl");
    ProfileTestDir::write(path, "old trace");
    {
        // The inner block ends the writer's life without a commit, so the checks after it see what
        // its destructor leaves behind.
        WholeFileWriter writer(path);
        std::string error;
        ASSERT_TRUE(writer.open(error)) << error;
        EXPECT_TRUE(writer.write(std::string("half a trace")));
        // Two names while the writer is open: the old trace and the partial that takes the new
        // bytes.
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    }
    EXPECT_EQ(ProfileTestDir::read(path), "old trace");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"trace.jsonl"});
}
