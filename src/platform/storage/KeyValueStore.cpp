#include "platform/storage/KeyValueStore.h"

#include "platform/storage/StoreSync.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace pf {

namespace {

// Long enough to ride out another instance's commit, short enough not to freeze the start-up for good.
constexpr int BUSY_TIMEOUT_MS = 2000;
constexpr const char* MEMORY_DATABASE = ":memory:";
// SQLite keeps a WAL database's recent commits in these companion files; they travel with it.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm"};
constexpr const char* ASIDE_INFIX = ".damaged-";
constexpr int MAX_ASIDE_ATTEMPTS = 1000;

constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)";
constexpr const char* SELECT_SQL = "SELECT type, value FROM kv WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM kv WHERE key = ?1";
// A database that holds something but not our table belongs to another program. (Ours may hold more
// tables beside it: the game services keep theirs in the same file.)
constexpr const char* FOREIGN_SQL =
    "SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE name NOT LIKE 'sqlite_%') AND "
    "NOT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv')";

// Resets a statement and drops its bindings when a call leaves, whatever way it leaves.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* statement_;
};

// Only these codes say the file itself is bad; anything else (busy, read-only, I/O, no permission) is
// about this moment or this machine, and the file must be left where it is.
bool isDamageCode(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Runs a statement that answers with one row of text.
int pragmaAnswer(sqlite3* db, const char* sql, std::string& answer) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        answer = text != nullptr ? text : "";
        code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return code;
}

bool exists(const std::string& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

void bindValue(sqlite3_stmt* statement, int index, const KeyValueStore::Value& value) {
    switch (KeyValueStore::typeOf(value)) {
    case KeyValueStore::Type::Null:
        sqlite3_bind_null(statement, index);
        break;
    case KeyValueStore::Type::Bool:
        sqlite3_bind_int(statement, index, std::get<bool>(value) ? 1 : 0);
        break;
    case KeyValueStore::Type::Int:
        sqlite3_bind_int64(statement, index, std::get<std::int64_t>(value));
        break;
    case KeyValueStore::Type::Double:
        sqlite3_bind_double(statement, index, std::get<double>(value));
        break;
    case KeyValueStore::Type::String: {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

// The value of column 1 as the type recorded in column 0; a row whose value does not fit its recorded
// type (a hand-edited file) counts as absent rather than being guessed at.
KeyValueStore::Value readValue(sqlite3_stmt* statement) {
    const int storage = sqlite3_column_type(statement, 1);
    switch (static_cast<KeyValueStore::Type>(sqlite3_column_int(statement, 0))) {
    case KeyValueStore::Type::Bool:
        if (storage == SQLITE_INTEGER) return sqlite3_column_int64(statement, 1) != 0;
        break;
    case KeyValueStore::Type::Int:
        if (storage == SQLITE_INTEGER) return static_cast<std::int64_t>(sqlite3_column_int64(statement, 1));
        break;
    case KeyValueStore::Type::Double:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER) return sqlite3_column_double(statement, 1);
        break;
    case KeyValueStore::Type::String:
        if (storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
        }
        break;
    case KeyValueStore::Type::Null:
        break;
    }
    return std::monostate{};
}

} // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    if (path_.empty()) {
        openInMemory();
        return;
    }
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, error);

    const std::vector<std::string> before = companionsPresent();
    OpenResult result = error ? OpenResult::Unavailable : openAt(path_);
    if (result == OpenResult::Damaged || result == OpenResult::Foreign) {
        const char* why = result == OpenResult::Damaged ? " was damaged" : " is not a profile of this game";
        movedAside_ = moveAside(path_);
        if (movedAside_.empty()) {
            result = OpenResult::Unavailable;
        } else {
            warnOnce("the store " + path_ + why + "; it is kept as " + movedAside_ +
                     " and a fresh store is used");
            result = openAt(path_);
        }
    }
    if (result == OpenResult::Ok) {
        persistent_ = true;
        return;
    }
    removeCompanionsMadeSince(before);
    warnOnce("the store " + path_ + " cannot be opened" +
             (openSystemError_ != 0 ? std::string(": ") + std::strerror(openSystemError_) : std::string()) +
             "; progress cannot be kept");
    openInMemory();
    fallback_ = true;
}

KeyValueStore::~KeyValueStore() {
    // A batch still open at a clean close is written rather than dropped; only a crash loses it.
    flush();
    closeDatabase();
}

KeyValueStore::OpenResult KeyValueStore::openAt(const std::string& file) {
    const int openCode =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openCode != SQLITE_OK) {
        closeDatabase();
        return isDamageCode(openCode) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // Closing normally folds the WAL into the file and deletes it; a file found damaged must be kept
    // exactly as it was, WAL and all, so that only happens once the checks below have passed.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite falls back to read-only for a write-protected file; such a store could not keep anything.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        closeDatabase();
        return OpenResult::Unavailable;
    }

    // Asked before anything is set: even switching the journal mode rewrites the file's header.
    std::string foreign;
    int code = pragmaAnswer(db_, FOREIGN_SQL, foreign);
    if (code == SQLITE_OK && foreign != "0") {
        // Another program's database: adding our table to it would change a file that is not ours.
        closeDatabase();
        return OpenResult::Foreign;
    }
    std::string mode;
    std::string verdict;
    if (code == SQLITE_OK) code = pragmaAnswer(db_, "PRAGMA journal_mode = WAL", mode);
    if (code == SQLITE_OK) code = exec("PRAGMA synchronous = NORMAL");
    if (code == SQLITE_OK) code = pragmaAnswer(db_, "PRAGMA integrity_check", verdict);
    if (code == SQLITE_OK && verdict != "ok") code = SQLITE_CORRUPT;
    if (code == SQLITE_OK) code = exec(CREATE_TABLE_SQL);
    if (code != SQLITE_OK) {
        openSystemError_ = sqlite3_system_errno(db_);
        closeDatabase();
        return isDamageCode(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    // A file system that cannot share memory refuses WAL; the rollback journal then keeps commits whole.
    if (mode != "wal") warnOnce("the store " + file + " runs without write-ahead logging");
    if (!prepareStatements()) {
        // An intact database whose table of that name is not ours: someone else's file, kept aside.
        closeDatabase();
        return OpenResult::Damaged;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    StoreSync::watch(db_);
    return OpenResult::Ok;
}

bool KeyValueStore::prepareStatements() {
    return sqlite3_prepare_v3(db_, SELECT_SQL, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v3(db_, UPSERT_SQL, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) ==
               SQLITE_OK &&
           sqlite3_prepare_v3(db_, DELETE_SQL, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr) == SQLITE_OK;
}

void KeyValueStore::openInMemory() {
    persistent_ = false;
    if (sqlite3_open_v2(MEMORY_DATABASE, &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        exec(CREATE_TABLE_SQL) != SQLITE_OK || !prepareStatements()) {
        // Not even memory: every read gives nothing and every write is dropped.
        closeDatabase();
        fallback_ = true;
    }
}

void KeyValueStore::closeDatabase() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool KeyValueStore::copyTo(const std::string& path, std::string& why) {
    if (!persistent_ || db_ == nullptr) {
        why = "the progress is not kept in a file";
        return false;
    }
    flush();
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_bind_text64(statement, 1, path.data(), path.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        code = sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::vector<std::string> KeyValueStore::companionsPresent() const {
    std::vector<std::string> present;
    std::error_code error;
    for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm"})
        if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) present.push_back(file);
    return present;
}

void KeyValueStore::removeCompanionsMadeSince(const std::vector<std::string>& before) const {
    // A store that could not be opened leaves nothing of its attempt behind (an empty file, a WAL cut
    // short by a file-size limit); whatever was there before stays.
    std::error_code error;
    for (const std::string& file : {path_, path_ + "-wal", path_ + "-shm"})
        if (std::find(before.begin(), before.end(), file) == before.end() &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
            std::filesystem::remove(file, error);
}

std::string KeyValueStore::moveAside(const std::string& file) const {
    // A name is free only when neither it nor its companions exist: a rename replaces what it lands on.
    const auto taken = [](const std::string& name) {
        return exists(name) || std::any_of(std::begin(COMPANION_SUFFIXES), std::end(COMPANION_SUFFIXES),
                                           [&](const char* suffix) { return exists(name + suffix); });
    };
    const std::string stem = file + ASIDE_INFIX + utcTimestamp();
    std::string target = stem;
    for (int attempt = 2; taken(target) && attempt <= MAX_ASIDE_ATTEMPTS; ++attempt) {
        target = stem + "-" + std::to_string(attempt);
    }
    std::error_code error;
    if (taken(target)) return {};
    // The WAL goes first: a WAL left behind would be replayed into the fresh database, whereas a damaged
    // file left without its WAL (should we be stopped half-way) is only found damaged again next time.
    for (const char* suffix : COMPANION_SUFFIXES) {
        if (!exists(file + suffix)) continue;
        std::filesystem::rename(file + suffix, target + suffix, error);
        if (error) return {};
    }
    std::filesystem::rename(file, target, error);
    if (error) return {};
    return target;
}

int KeyValueStore::exec(const char* sql) const {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

void KeyValueStore::warnOnce(const std::string& what) const {
    if (warned_) return;
    warned_ = true;
    std::cerr << "warning: " << what << '\n';
}

KeyValueStore::Value KeyValueStore::get(const std::string& key) const {
    if (select_ == nullptr) return std::monostate{};
    StatementUse use(select_);
    sqlite3_bind_text64(select_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(select_) != SQLITE_ROW) return std::monostate{};
    return readValue(select_);
}

bool KeyValueStore::set(const std::string& key, const Value& value, bool noFlush) {
    if (upsert_ == nullptr || !beginBatchIf(noFlush)) return false;
    {
        StatementUse use(upsert_);
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(typeOf(value)));
        bindValue(upsert_, 3, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) writeFailed();
    }
    // A plain write inside an open batch commits the batch with it, as a flush would.
    return noFlush ? !batchFailed_ : flush();
}

bool KeyValueStore::remove(const std::string& key, bool noFlush) {
    if (delete_ == nullptr || !beginBatchIf(noFlush)) return false;
    {
        StatementUse use(delete_);
        sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (sqlite3_step(delete_) != SQLITE_DONE) writeFailed();
    }
    return noFlush ? !batchFailed_ : flush();
}

bool KeyValueStore::beginBatchIf(bool noFlush) {
    // A batch already lost is not worth waiting on the database for.
    if (batchFailed_ && hasPendingWrites()) return false;
    if (!noFlush || sqlite3_get_autocommit(db_) == 0) return true;
    // Without its transaction the write would commit on its own, outside the batch it belongs to.
    if (exec("BEGIN") == SQLITE_OK) return true;
    warnOnce(std::string("a batch of the store could not be begun: ") + sqlite3_errmsg(db_));
    return false;
}

void KeyValueStore::writeFailed() {
    warnOnce(std::string("a write to the store failed: ") + sqlite3_errmsg(db_));
    // Outside a batch the failed statement changed nothing; inside one, the batch is no longer whole.
    if (hasPendingWrites())
        batchFailed_ = true;
    else
        failedAlone_ = true;
}

bool KeyValueStore::flush() {
    const bool lone = failedAlone_;
    failedAlone_ = false;
    if (!hasPendingWrites()) return !lone;
    if (!batchFailed_ && exec("COMMIT") == SQLITE_OK) return !lone;
    if (!batchFailed_) warnOnce(std::string("committing the store failed: ") + sqlite3_errmsg(db_));
    // A batch that cannot be committed whole is dropped whole: a later commit must not write half of it.
    if (hasPendingWrites()) exec("ROLLBACK");
    batchFailed_ = false;
    return false;
}

bool KeyValueStore::writeInBatch(const std::function<bool(sqlite3* db)>& write) {
    if (db_ == nullptr || !beginBatchIf(true)) return false;
    if (write(db_)) return !batchFailed_;
    batchFailed_ = true;
    return false;
}

bool KeyValueStore::hasPendingWrites() const {
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

} // namespace pf
