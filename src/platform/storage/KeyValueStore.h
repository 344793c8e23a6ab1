#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

// Typed, persistent key-value storage in one SQLite database holding one table of (key, type, value).
//
// A write commits at once unless it is batched (noFlush); flush() commits the batch. The database runs in
// WAL mode with synchronous=NORMAL, so a killed process never leaves a half-written store: every commit
// that returned is there, and an unfinished batch is simply absent.
//
// Opening never fails. A file that is not a database, or whose integrity check fails, or another
// program's database (one holding anything but our table), is renamed aside (with a time-stamped suffix,
// never deleted, never written to) and a fresh database takes its place, with one warning on stderr. When no
// database can be had at all (an unwritable directory, a read-only or locked file) the store falls back to
// memory for this run only: isPersistent() is false and isFallback() true. An empty path asks for a store in
// memory on purpose (tests, tools): not persistent, but no fallback either.
class KeyValueStore {
  public:
    enum class Type { Null = 0, Bool = 1, Int = 2, Double = 3, String = 4 };
    // Alternatives in the order of Type, so Value::index() is the type's number.
    using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

    // An empty path asks for a store in memory.
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool isPersistent() const { return persistent_; }
    // The file asked for could not be had (or not even memory could), so nothing outlives this run.
    bool isFallback() const { return fallback_; }
    const std::string& path() const { return path_; }
    // Where a damaged database was moved on opening; empty when none was.
    const std::string& movedAsidePath() const { return movedAside_; }
    // The system's error (errno) behind a store that could not be opened, 0 when there was none: EFBIG
    // under a file-size limit, ENOSPC on a full disk.
    int openSystemError() const { return openSystemError_; }

    // The stored value, or monostate when the key was never written or holds a null.
    Value get(const std::string& key) const;
    bool has(const std::string& key) const { return get(key).index() != 0; }
    // Stores the value (monostate stores a null) and commits, unless noFlush holds it back for flush().
    // False when the write (or its commit) failed.
    bool set(const std::string& key, const Value& value, bool noFlush = false);
    bool remove(const std::string& key, bool noFlush = false);
    // Commits writes held back by noFlush. A batch of which a write failed, or whose commit fails, is
    // rolled back whole and false returned: the store then holds exactly what the last commit left.
    bool flush();
    // A whole copy of the store in a new file, made by SQLite (never over a file that is there); false,
    // with the reason, when the store is not kept in a file or the copy cannot be made.
    bool copyTo(const std::string& path, std::string& why);
    bool hasPendingWrites() const;
    // Runs `write` on the store's own database inside the batch (begun when none is open), so that rows
    // of another table commit together with the batch's values at the next flush(), or not at all. False
    // when `write` failed; the batch is then dropped whole at the flush.
    bool writeInBatch(const std::function<bool(sqlite3* db)>& write);

    static Type typeOf(const Value& value) { return static_cast<Type>(value.index()); }

  private:
    std::vector<std::string> companionsPresent() const;
    void removeCompanionsMadeSince(const std::vector<std::string>& before) const;
    enum class OpenResult { Ok, Damaged, Foreign, Unavailable };
    OpenResult openAt(const std::string& file);
    bool prepareStatements();
    void openInMemory();
    void closeDatabase();
    std::string moveAside(const std::string& file) const;
    int exec(const char* sql) const;
    void warnOnce(const std::string& what) const;
    bool beginBatchIf(bool noFlush);
    void writeFailed();

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool persistent_ = false;
    bool fallback_ = false;
    int openSystemError_ = 0;
    bool batchFailed_ = false;
    bool failedAlone_ = false;
    mutable bool warned_ = false;
};

} // namespace pf
