// The profile's write-ahead log as a writer like any other: when it cannot grow (a full disk, a file-size
// limit) or its writer is killed while writing it, the store afterwards holds every commit that returned and
// nothing of the one that did not, and a failure is told in one line.
#include "platform/storage/KeyValueStore.h"

#include "platform/storage/FileSizeLimit.h"
#include "platform/storage/ProfileTestDir.h"
#include "platform/storage/TestTmpfs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using pf::KeyValueStore;

namespace {

constexpr std::size_t VALUE_BYTES = 16 * 1024;

std::string valueNumber(int i) {
    return std::string(VALUE_BYTES, static_cast<char>('a' + i % 26));
}

std::string textAt(const KeyValueStore& store, const std::string& key) {
    const auto value = store.get(key);
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

int linesIn(const std::string& text) {
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) ++lines;
    return lines;
}

// Commits value after value, each growing the log, until one fails (at most `tries`); returns how many
// returned true. A batch is then tried too, which must fail whole.
int writeUntilRefused(KeyValueStore& store, int tries) {
    int committed = 0;
    while (committed < tries && store.set("v" + std::to_string(committed), valueNumber(committed)))
        ++committed;
    for (int k = 0; k < 8; ++k)
        store.set("batch" + std::to_string(k), valueNumber(k), true);
    EXPECT_FALSE(store.flush()) << "a batch went into a log that had no room";
    return committed;
}

// What a store reopened after the refusal holds: the first value, every commit that returned, no more.
void expectOnlyTheReturnedCommits(const std::string& file, int committed) {
    KeyValueStore store(file);
    ASSERT_TRUE(store.isPersistent());
    EXPECT_TRUE(store.movedAsidePath().empty()) << "the store was set aside as damaged";
    EXPECT_EQ(textAt(store, "first"), "before the log filled");
    for (int i = 0; i < committed; ++i)
        EXPECT_EQ(textAt(store, "v" + std::to_string(i)), valueNumber(i)) << i;
    EXPECT_FALSE(store.has("v" + std::to_string(committed))) << "the refused commit is there";
    for (int k = 0; k < 8; ++k)
        EXPECT_FALSE(store.has("batch" + std::to_string(k))) << k;
}

} // namespace

TEST(KeyValueStoreWal, aLogThatCannotGrowOnAFullDiskKeepsEveryReturnedCommitAndSaysSoOnce) {
    if (!TestTmpfs::canMount()) GTEST_SKIP() << TestTmpfs::NOT_ROOT;
    ProfileTestDir dir;
    const std::string folder = dir.file("disk");
    fs::create_directory(folder);
    TestTmpfs disk(folder, 512 * 1024);
    ASSERT_TRUE(disk.mounted()) << disk.why();
    const std::string file = folder + "/profile.db";
    int committed = 0;
    {
        KeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(store.set("first", std::string("before the log filled")));
        testing::internal::CaptureStderr();
        committed = writeUntilRefused(store, 200);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_GT(committed, 0);
        EXPECT_LT(committed, 200) << "the disk never filled";
        EXPECT_EQ(linesIn(told), 1) << told;
        EXPECT_NE(told.find("full"), std::string::npos) << told;
    }
    // Room again, as when the player frees space: nothing returned is lost, nothing refused is there.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename().string().rfind("profile.db", 0) == 0) << entry.path();
    expectOnlyTheReturnedCommits(file, committed);
}

TEST(KeyValueStoreWal, aLogThatCannotGrowPastAFileSizeLimitKeepsEveryReturnedCommitAndSaysSoOnce) {
    ProfileTestDir dir;
    const std::string file = dir.file("profile.db");
    int committed = 0;
    {
        KeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(store.set("first", std::string("before the log filled")));
        FileSizeLimit limit(256 * 1024);
        if (!limit.applied()) GTEST_SKIP() << "no file-size limit can be set here";
        testing::internal::CaptureStderr();
        committed = writeUntilRefused(store, 200);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_GT(committed, 0);
        EXPECT_LT(committed, 200) << "the limit never held the log back";
        EXPECT_EQ(linesIn(told), 1) << told;
        EXPECT_NE(told.find("a write to the store failed"), std::string::npos) << told;
    }
    expectOnlyTheReturnedCommits(file, committed);
}

namespace {

constexpr std::size_t BLOB_BYTES = 1024 * 1024;

// The child: replaces one large value again and again, each commit a long write of the log, and tells the
// parent the number of every commit that has returned.
[[noreturn]] void replaceUntilKilled(const std::string& file, int reportFd) {
    KeyValueStore store(file);
    for (int i = 1;; ++i) {
        if (!store.set("blob", std::string(BLOB_BYTES, static_cast<char>('a' + i % 26)))) _exit(1);
        store.set("number", static_cast<std::int64_t>(i));
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
    }
}

} // namespace

TEST(KeyValueStoreWal, aWriterKilledWhileWritingTheLogLeavesTheOldValueWholeOrTheNewWhole) {
    ProfileTestDir dir;
    const std::string file = dir.file("profile.db");
    // Killed after a few commits, at moments a little apart, so that some kills land inside a log write.
    for (int delayUs : {0, 700, 2300, 4100}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            replaceUntilKilled(file, fds[1]);
        }
        close(fds[1]);
        int last = 0, number = 0;
        for (int seen = 0; seen < 3 && read(fds[0], &number, sizeof number) == sizeof number; ++seen)
            last = number;
        usleep(delayUs);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(fds[0], &number, sizeof number) == sizeof number)
            last = number;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        ASSERT_GT(last, 0);

        KeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(store.movedAsidePath().empty()) << "the store was set aside as damaged";
        const std::string blob = textAt(store, "blob");
        ASSERT_EQ(blob.size(), BLOB_BYTES) << delayUs;
        EXPECT_EQ(blob.find_first_not_of(blob[0]), std::string::npos) << "a value of two writes";
        // The last reported commit, or the one after it whose report the kill cut off: no older.
        const int written = blob[0] - 'a';
        EXPECT_TRUE(written == last % 26 || written == (last + 1) % 26) << last << " " << blob[0];
    }
}
