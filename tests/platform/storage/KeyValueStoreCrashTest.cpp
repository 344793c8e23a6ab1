#include "platform/storage/KeyValueStore.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using pf::KeyValueStore;

namespace {

constexpr int SLOTS = 16;
constexpr int BATCH_EVERY = 10;
constexpr int BATCH_SIZE = 45;

std::string slotKey(std::int64_t i) {
    return "slot" + std::to_string(i % SLOTS);
}
std::string batchKey(int k) {
    return "batch" + std::to_string(k);
}

std::int64_t intAt(const KeyValueStore& store, const std::string& key) {
    const auto value = store.get(key);
    return std::holds_alternative<std::int64_t>(value) ? std::get<std::int64_t>(value) : 0;
}

// The child: writes forever, telling the parent through the pipe after every write that has returned.
[[noreturn]] void writeUntilKilled(const std::string& file, int reportFd) {
    KeyValueStore store(file);
    for (std::int64_t i = intAt(store, "counter") + 1;; ++i) {
        store.set("counter", i);
        store.set(slotKey(i), i);
        if (i % BATCH_EVERY == 0) {
            for (int k = 0; k < BATCH_SIZE; ++k)
                store.set(batchKey(k), i, true);
            store.flush();
        }
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
    }
}

// Starts the writer, lets it report `reports` writes, kills it hard and returns the last write it reported.
std::int64_t killWriterAfter(const std::string& file, int reports) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        writeUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    std::int64_t last = -1;
    std::int64_t value = 0;
    for (int seen = 0; seen < reports && read(fds[0], &value, sizeof value) == sizeof value; ++seen)
        last = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Reports already in the pipe when the signal landed count too.
    while (read(fds[0], &value, sizeof value) == sizeof value)
        last = value;
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return last;
}

std::string integrityOf(const std::string& file) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return verdict;
}

} // namespace

TEST(KeyValueStoreCrash, killedWriterLosesNoReturnedWriteAndNoBatchHalf) {
    ProfileTestDir dir;
    const std::string file = dir.file("store.db");
    // Several kills at different moments, each reopening what the previous one left.
    for (int reports : {300, 1700, 900}) {
        const std::int64_t last = killWriterAfter(file, reports);
        ASSERT_GT(last, 0);
        ASSERT_EQ(integrityOf(file), "ok");

        KeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(store.movedAsidePath().empty());
        // The writer may have committed one write more than it managed to report, never fewer.
        const std::int64_t counter = intAt(store, "counter");
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1);
        for (std::int64_t slot = 0; slot < SLOTS; ++slot) {
            const std::int64_t lastForSlot = last - ((last - slot) % SLOTS + SLOTS) % SLOTS;
            const std::int64_t stored = intAt(store, slotKey(slot));
            EXPECT_GE(stored, lastForSlot) << slot;
            EXPECT_LE(stored, last + 1) << slot;
        }
        // A batch is there whole or not at all.
        const std::int64_t batch = intAt(store, batchKey(0));
        for (int k = 1; k < BATCH_SIZE; ++k)
            EXPECT_EQ(intAt(store, batchKey(k)), batch) << k;
        EXPECT_GE(batch, last - last % BATCH_EVERY);
        EXPECT_LE(batch, last + 1);
    }
}
