/*
 * Keeps encoded rounds in one SQLite table, with one row for each level and kind. Writes go
 * through put, which replaces the row with the same key; load decodes the blob back into a record.
 * save opens a transaction on the store's own connection and leaves the rows to saveOn, whose
 * savepoint nests inside it. The static functions work only on the connection they are given. When
 * opening fails db_ stays null, and save, load and count then report failure, no round and 0.
 */
#include "replay/ReplayStore.h"

#include "replay/ReplayFile.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

// The primary key is what makes a second write for the same level and kind replace the first. The
// score is also kept outside the blob, so comparing with the best needs no decoding.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS replays (level INTEGER NOT NULL, kind TEXT NOT NULL,"
    " score INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY (level, kind));";

// These words are stored in the kind column. saveOn and saveWatchedOn write them as literals, so
// they have to change together or load finds no row.
const char* kindName(ReplayStore::Kind kind) {
    switch (kind) {
    case ReplayStore::Kind::Best:
        return "best";
    case ReplayStore::Kind::Watched:
        return "watched";
    case ReplayStore::Kind::Last:
        break;
    }
    return "last";
}

} // namespace

ReplayStore::ReplayStore(const std::string& path) {
    const std::string file = path.empty() ? ":memory:" : path;
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        std::fprintf(stderr, "replays: cannot open '%s': %s\n", file.c_str(), sqlite3_errmsg(db_));
        // SQLite can hand back a handle even when opening fails, so it is closed here, after its
        // error message has been read.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // The profile's own rules: write-ahead log, a commit per change.
    sqlite3_busy_timeout(db_, 2000);
    const std::string setup =
        std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + CREATE_TABLE;
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "replays: cannot make the table: %s\n", sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

ReplayStore::~ReplayStore() {
    if (db_) sqlite3_close(db_);
}

// Empty when the level has no such row, which differs from a kept score of 0: a first round that
// scores 0 still becomes the best.
std::optional<unsigned> ReplayStore::keptScore(sqlite3* db, unsigned level, const char* kind) {
    sqlite3_stmt* s = nullptr;
    std::optional<unsigned> score;
    if (sqlite3_prepare_v2(db, "SELECT score FROM replays WHERE level = ? AND kind = ?", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_int64(s, 1, level);
        sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) score = static_cast<unsigned>(sqlite3_column_int64(s, 0));
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare.
    sqlite3_finalize(s);
    return score;
}

bool ReplayStore::put(sqlite3* db, const ReplayRecord& record, const char* kind) {
    const std::vector<std::uint8_t> bytes = ReplayFile::encode(record);
    sqlite3_stmt* s = nullptr;
    bool ok = sqlite3_prepare_v2(
                  db, "INSERT OR REPLACE INTO replays (level, kind, score, data) VALUES (?, ?, ?, ?)", -1, &s,
                  nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(s, 1, record.level);
        sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, record.score);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, while the kind above is bound without a
        // copy and has to outlive the statement.
        sqlite3_bind_blob(s, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    sqlite3_finalize(s);
    return ok;
}

bool ReplayStore::save(const ReplayRecord& record) {
    if (!db_) return false;
    // IMMEDIATE takes the write lock at once, so no other connection can change the best between
    // saveOn's reading and writing it.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = saveOn(db_, record);
    if (sqlite3_exec(db_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) ok = false;
    if (!ok) std::fprintf(stderr, "replays: cannot keep the round: %s\n", sqlite3_errmsg(db_));
    return ok;
}

bool ReplayStore::saveOn(sqlite3* db, const ReplayRecord& record) {
    // A savepoint, so the rows join whatever transaction the connection has open (or make their own).
    if (sqlite3_exec(db, "SAVEPOINT keep_round", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // The table is made here too, because the caller's connection may belong to a database no
    // store has set up.
    bool ok = sqlite3_exec(db, CREATE_TABLE, nullptr, nullptr, nullptr) == SQLITE_OK;
    const std::optional<unsigned> best = ok ? keptScore(db, record.level, "best") : std::nullopt;
    ok = ok && put(db, record, "last");
    // A tie keeps the older best: with 12 kept, another 12 replaces only the last round, while 13
    // replaces both.
    if (ok && (!best || record.score > *best)) ok = put(db, record, "best");
    // ROLLBACK TO undoes the rows but leaves the savepoint open, so RELEASE follows on both paths.
    // What the caller wrote earlier in its transaction stays.
    if (!ok) sqlite3_exec(db, "ROLLBACK TO keep_round", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE keep_round", nullptr, nullptr, nullptr);
    return ok;
}

// Scores are not compared here: a newly watched round replaces the level's earlier one even when
// it scored less.
bool ReplayStore::saveWatchedOn(sqlite3* db, const ReplayRecord& record) {
    if (sqlite3_exec(db, "SAVEPOINT keep_watched", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db, CREATE_TABLE, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && put(db, record, "watched");
    if (!ok) sqlite3_exec(db, "ROLLBACK TO keep_watched", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "RELEASE keep_watched", nullptr, nullptr, nullptr);
    return ok;
}

// `why` is written only when a row was found and did not decode; a closed store or an absent row
// leaves it as it was.
std::optional<ReplayRecord> ReplayStore::load(unsigned level, Kind kind, std::string* why) const {
    if (!db_) return std::nullopt;
    sqlite3_stmt* s = nullptr;
    std::optional<ReplayRecord> record;
    if (sqlite3_prepare_v2(db_, "SELECT data FROM replays WHERE level = ? AND kind = ?", -1, &s, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_int64(s, 1, level);
        sqlite3_bind_text(s, 2, kindName(kind), -1, SQLITE_STATIC);
        if (sqlite3_step(s) == SQLITE_ROW) {
            const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 0));
            // Copied because the column's memory is valid only until the statement moves on or is
            // finalized.
            const std::vector<std::uint8_t> bytes(data, data + sqlite3_column_bytes(s, 0));
            ReplayRecord r;
            std::string error;
            if (ReplayFile::decode(bytes, r, error))
                record = std::move(r);
            else if (why)
                *why = "the kept round does not read: " + error;
            else
                std::fprintf(stderr, "replays: the kept %s round of level %u: %s\n", kindName(kind), level,
                             error.c_str());
        }
    }
    sqlite3_finalize(s);
    return record;
}

// Counts rows, so a round that is both the last and the best of its level counts as two.
unsigned ReplayStore::count() const {
    if (!db_) return 0;
    sqlite3_stmt* s = nullptr;
    unsigned n = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM replays", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        n = static_cast<unsigned>(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return n;
}
