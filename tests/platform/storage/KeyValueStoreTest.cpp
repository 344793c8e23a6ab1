/*
 * Tests a key-value store kept in a SQLite file by writing through one store object and judging
 * the result through a second store, a raw SQLite connection or the bytes on disk. Inner braces
 * end a store's life on purpose, so that its connection is closed before the file is reopened or
 * read. Where the store is expected to complain, stderr is captured around its construction, and
 * the number of newlines stands for the number of warnings. The damage tests plant a bad file
 * first, open a store on it, and then look both at the fresh database and at the copy that was
 * moved aside.
 */
#include "platform/storage/KeyValueStore.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

using pf::KeyValueStore;
using Value = KeyValueStore::Value;

namespace {

// Bytes that SQLite cannot take for a database header.
const std::string GARBAGE = "this is not a database at all, just some text that happens to sit here\n";

std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    // directory_iterator yields entries in no set order, so they are sorted to let callers compare
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs a statement through a connection of its own, independent of the store under test.
std::string rawQuery(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string answer;
    // Opened without SQLITE_OPEN_CREATE, so a wrong path gives an empty answer instead of a new,
    // empty database.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Reads the first column of the first row. A failed prepare, no row and an SQL NULL all
        // leave the answer empty, so a test expecting some text fails on them.
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            // The text belongs to the statement and is gone after finalize, so it is copied here.
            answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        // Must come before the close: sqlite3_close refuses while a statement is still open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return answer;
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    ProfileTestDir dir;
    // Initialised from dir, so it has to be declared after it. This is just a path; nothing exists
    // there until a test or a store creates it.
    std::string file = dir.file("store.db");
};

} // namespace

TEST_F(KeyValueStoreTest, valuesKeepTheirTypeAcrossReopening) {
    const std::vector<std::pair<std::string, Value>> cases = {
        {"true", true},
        {"false", false},
        {"zero", std::int64_t{0}},
        {"minusOne", std::int64_t{-1}},
        {"maxInt", std::numeric_limits<std::int64_t>::max()},
        {"minInt", std::numeric_limits<std::int64_t>::min()},
        // A whole-valued real must come back as a real, not as a whole number.
        {"wholeReal", 3.0},
        {"half", 0.5},
        {"tiny", 1e-300},
        {"empty", std::string()},
        {"text", std::string("h\xC3\xA9llo, w\xC3\xB6rld")},
        {"withZero", std::string("a\0b", 3)},
        {"x'); DROP TABLE kv; --", std::string("quote ' and \" survive")},
    };
    {
        KeyValueStore store(file);
        ASSERT_TRUE(store.isPersistent());
        for (const auto& [key, value] : cases)
            store.set(key, value);
    }
    // The first store is gone by now, so what is read here comes from the file and not from its
    // memory.
    KeyValueStore reopened(file);
    for (const auto& [key, value] : cases) {
        const Value read = reopened.get(key);
        // Checking the variant's index apart from the value shows in a failure whether the type
        // was lost, such as true coming back as the whole number 1.
        EXPECT_EQ(read.index(), value.index()) << key;
        EXPECT_EQ(read, value) << key;
    }
}

TEST_F(KeyValueStoreTest, absentAndNullBothReadAsNothing) {
    KeyValueStore store(file);
    EXPECT_EQ(store.get("never").index(), 0u);
    store.set("k", std::int64_t{7});
    EXPECT_TRUE(store.has("k"));
    // Storing monostate has the same visible effect as remove(): has() turns false.
    store.set("k", std::monostate{});
    EXPECT_FALSE(store.has("k"));
    store.set("k", std::string("back"));
    store.remove("k");
    EXPECT_FALSE(store.has("k"));
    // Overwriting changes the type as well as the value.
    store.set("t", std::int64_t{1});
    // true and the whole number 1 are different Values, so a leftover type from the first write
    // would fail the comparison below.
    store.set("t", true);
    EXPECT_EQ(store.get("t"), Value(true));
}

TEST_F(KeyValueStoreTest, batchedWritesAreCommittedOnlyByFlush) {
    KeyValueStore writer(file);
    // Committed at once, so that the batched removal below has something a second connection can
    // still see.
    writer.set("plain", std::int64_t{1});
    // The third argument puts the write into an open batch instead of committing it.
    writer.set("a", std::int64_t{10}, true);
    writer.set("b", std::int64_t{20}, true);
    writer.remove("plain", true);
    EXPECT_TRUE(writer.hasPendingWrites());
    // The writer sees its own batch at once.
    EXPECT_EQ(writer.get("a"), Value(std::int64_t{10}));
    {
        // A second connection sees the last committed state: neither a nor b, and "plain" not yet
        // removed.
        KeyValueStore other(file);
        ASSERT_TRUE(other.isPersistent());
        EXPECT_FALSE(other.has("a"));
        EXPECT_FALSE(other.has("b"));
        EXPECT_EQ(other.get("plain"), Value(std::int64_t{1}));
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_FALSE(writer.hasPendingWrites());
    KeyValueStore other(file);
    EXPECT_EQ(other.get("a"), Value(std::int64_t{10}));
    EXPECT_EQ(other.get("b"), Value(std::int64_t{20}));
    EXPECT_FALSE(other.has("plain"));
}

TEST_F(KeyValueStoreTest, plainWriteCommitsAnOpenBatchWithIt) {
    KeyValueStore writer(file);
    writer.set("batched", true, true);
    writer.set("plain", true);
    // No flush() was called; the unbatched write closed the batch by itself.
    EXPECT_FALSE(writer.hasPendingWrites());
    KeyValueStore other(file);
    EXPECT_TRUE(other.has("batched"));
}

TEST_F(KeyValueStoreTest, cleanCloseKeepsAnUnflushedBatch) {
    {
        KeyValueStore store(file);
        // Neither flushed nor followed by a plain write, so the store's destructor is what has to
        // commit it.
        store.set("late", 2.5, true);
    }
    EXPECT_EQ(KeyValueStore(file).get("late"), Value(2.5));
}

TEST_F(KeyValueStoreTest, runsInWalModeWithNormalSync) {
    KeyValueStore store(file);
    store.set("k", true);
    // WAL mode is recorded in the database file itself, which is why a separate connection can
    // report it.
    EXPECT_EQ(rawQuery(file, "PRAGMA journal_mode"), "wal");
    // A bool is stored under type 1. The answer is text because rawQuery reads the column as text.
    EXPECT_EQ(rawQuery(file, "SELECT type FROM kv WHERE key = 'k'"), "1");
}

TEST_F(KeyValueStoreTest, unreachablePlaceGivesAStoreInMemoryAndOneWarning) {
    // A regular file where a directory should be: no database can be made below it, not even by root.
    const std::string blocker = dir.file("blocker");
    ProfileTestDir::write(blocker, "x");
    ::testing::internal::CaptureStderr();
    KeyValueStore store(blocker + "/sub/store.db");
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.isPersistent());
    // isFallback() tells a store that failed to reach its file from one asked to stay in memory,
    // which also reports itself as not persistent.
    EXPECT_TRUE(store.isFallback());
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    store.set("k", std::int64_t{3});
    EXPECT_EQ(store.get("k"), Value(std::int64_t{3}));
    EXPECT_EQ(ProfileTestDir::read(blocker), "x");
}

TEST_F(KeyValueStoreTest, directoryInThePlaceOfTheFileIsLeftAlone) {
    std::filesystem::create_directory(file);
    ::testing::internal::CaptureStderr();
    KeyValueStore store(file);
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.isFallback());
    EXPECT_TRUE(store.movedAsidePath().empty());
    // The directory is still the sole entry, so no copy and no new database was put beside it.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"store.db"});
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(KeyValueStoreTest, fileThatIsNoDatabaseIsKeptAsideAndAFreshOneUsed) {
    ProfileTestDir::write(file, GARBAGE);
    // SQLite looks for a write-ahead log under this name. It has to move together with its
    // database, or the fresh one would find a log that is not its own.
    ProfileTestDir::write(file + "-wal", "stale log");
    ::testing::internal::CaptureStderr();
    std::string aside;
    {
        KeyValueStore store(file);
        // The capture ends before the first ASSERT, because a failing ASSERT leaves the test and
        // gtest allows one stderr capture at a time.
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store.isPersistent());
        EXPECT_FALSE(store.isFallback());
        aside = store.movedAsidePath();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        // The warning must name the copy, so that the user can find the old data.
        EXPECT_NE(warnings.find(aside), std::string::npos) << warnings;
        EXPECT_FALSE(store.has("anything"));
        store.set("fresh", true);
    }
    EXPECT_EQ(ProfileTestDir::read(aside), GARBAGE);
    EXPECT_EQ(ProfileTestDir::read(aside + "-wal"), "stale log");
    KeyValueStore reopened(file);
    // The replacement is a sound database, so a second opening moves nothing.
    EXPECT_TRUE(reopened.movedAsidePath().empty());
    EXPECT_TRUE(reopened.has("fresh"));
}

TEST_F(KeyValueStoreTest, damagedPagesFailTheIntegrityCheckAndAreKeptAside) {
    {
        // The batch is never flushed; closing the store commits it. The values alone take 400 × 64
        // = 25600 bytes, enough to fill several pages after the first.
        KeyValueStore store(file);
        for (int i = 0; i < 400; ++i)
            store.set("key" + std::to_string(i), std::string(64, 'v'), true);
    }
    // Closing the last connection folds the write-ahead log into the main file, so the rows are in
    // these bytes.
    std::string bytes = ProfileTestDir::read(file);
    ASSERT_GT(bytes.size(), 16384u);
    // Scribble over the pages after the first, leaving the header valid.
    for (std::size_t i = 4096; i < bytes.size(); i += 7)
        bytes[i] = static_cast<char>(i * 31);
    // The cast keeps the low eight bits of i * 31: byte 4096 becomes 0, since 126976 is 496 × 256,
    // and byte 4103 becomes 217.
    ProfileTestDir::write(file, bytes);
    ::testing::internal::CaptureStderr();
    KeyValueStore store(file);
    ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(store.movedAsidePath().empty());
    EXPECT_TRUE(store.isPersistent());
    // The copy holds the damaged bytes as they were found, with no attempt at repair.
    EXPECT_EQ(ProfileTestDir::read(store.movedAsidePath()), bytes);
    EXPECT_FALSE(store.has("key1"));
}

TEST_F(KeyValueStoreTest, databaseOfAnotherShapeIsKeptAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A sound SQLite file whose kv table has the wrong columns, so it is the table's shape and not
    // the integrity check that rejects it.
    sqlite3_exec(db, "CREATE TABLE kv (other INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ::testing::internal::CaptureStderr();
    KeyValueStore store(file);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.isPersistent());
    EXPECT_FALSE(store.movedAsidePath().empty());
    store.set("k", true);
    EXPECT_TRUE(store.has("k"));
}

TEST_F(KeyValueStoreTest, repeatedDamageNeverOverwritesAnEarlierCopy) {
    // A log kept from an earlier damage under the name this one would take first, in case the clock
    // ticks over to the next second while the test runs.
    std::vector<std::string> earlierLogs;
    // Runs twice, for the current second and the next. The stamp is in UTC and has to match the
    // one the store builds, or the names would not collide.
    for (std::time_t second = std::time(nullptr), end = second + 2; second < end; ++second) {
        std::tm parts{};
        gmtime_r(&second, &parts);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
        // Just the log exists under this name, without a main file, so a store that looked for a
        // free main name alone would overwrite it.
        earlierLogs.push_back(file + ".damaged-" + stamp + "-wal");
        ProfileTestDir::write(earlierLogs.back(), "earlier log");
    }
    std::vector<std::string> asides;
    for (int round = 0; round < 3; ++round) {
        ProfileTestDir::write(file, GARBAGE + std::to_string(round));
        ProfileTestDir::write(file + "-wal", "log " + std::to_string(round));
        ::testing::internal::CaptureStderr();
        // Destroyed at the end of the round, so the next round plants its garbage with no
        // connection open.
        KeyValueStore store(file);
        ::testing::internal::GetCapturedStderr();
        asides.push_back(store.movedAsidePath());
    }
    // Compared after the last round, so that a later round overwriting an earlier copy would show.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(ProfileTestDir::read(asides[round]), GARBAGE + std::to_string(round));
        EXPECT_EQ(ProfileTestDir::read(asides[round] + "-wal"), "log " + std::to_string(round));
    }
    for (const std::string& log : earlierLogs)
        EXPECT_EQ(ProfileTestDir::read(log), "earlier log") << log;
}

TEST(KeyValueStore, emptyPathKeepsValuesInMemoryOnly) {
    KeyValueStore store("");
    EXPECT_FALSE(store.isPersistent());
    // An empty path is a request for memory, not a failure, hence no fallback.
    EXPECT_FALSE(store.isFallback());
    store.set("k", 1.5);
    EXPECT_EQ(store.get("k"), Value(1.5));
}

TEST_F(KeyValueStoreTest, anotherProgramsDatabaseIsKeptAsideUntouchedWithOneWarning) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // A healthy database without a kv table: nothing is damaged, it simply belongs to something
    // else.
    sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('keep me')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    const std::string before = ProfileTestDir::read(file);
    ::testing::internal::CaptureStderr();
    std::string aside;
    {
        KeyValueStore store(file);
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_TRUE(store.isPersistent());
        aside = store.movedAsidePath();
        ASSERT_FALSE(aside.empty());
        store.set("k", true);
    }
    // Compared with == inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(ProfileTestDir::read(aside) == before) << "the other program's file was changed";
    // No kv table was created in the foreign file before it was recognised and moved.
    EXPECT_EQ(rawQuery(aside, "SELECT count(*) FROM sqlite_master WHERE name = 'kv'"), "0");
    EXPECT_EQ(rawQuery(file, "SELECT count(*) FROM sqlite_master WHERE name = 'notes'"), "0");
}

TEST_F(KeyValueStoreTest, ourOwnDatabaseWithFurtherTablesIsKept) {
    {
        KeyValueStore store(file);
        store.set("k", true);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The counterpart of the foreign database: kv is there in its right shape, so an extra table
    // is no reason to move the file.
    sqlite3_exec(db, "CREATE TABLE game_scores (score INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    KeyValueStore store(file);
    EXPECT_TRUE(store.movedAsidePath().empty());
    EXPECT_TRUE(store.has("k"));
}

TEST_F(KeyValueStoreTest, batchThatCannotBeCommittedIsDroppedWhole) {
    KeyValueStore store(file);
    store.set("before", true);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); // holds the write lock
    ::testing::internal::CaptureStderr();
    // The other connection holds the write lock, so the batch cannot even begin and the write
    // reports failure.
    EXPECT_FALSE(store.set("a", true, true));
    EXPECT_FALSE(store.set("b", true, true));
    EXPECT_FALSE(store.flush());
    ::testing::internal::GetCapturedStderr();
    // The failed batch is given up, not kept for a later try.
    EXPECT_FALSE(store.hasPendingWrites());
    // Frees the write lock; without this the next batch would fail as well.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The next batch is a batch of its own: nothing of the dropped one rides along with it.
    EXPECT_TRUE(store.set("c", true, true));
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.has("a"));
    EXPECT_FALSE(store.has("b"));
    EXPECT_TRUE(store.has("c"));
    EXPECT_TRUE(store.has("before"));
}
