/*
 * Stores and returns the two raw answer texts of a board in SQLite, without looking inside them.
 * The constructor opens the file and creates the table; save and load each prepare, bind, step and
 * finalize a statement of their own. When opening fails db_ stays null, and from then on save
 * returns false and load returns nothing, so callers need no separate check.
 */
#include "platform/services/BoardCache.h"

#include "platform/storage/StoreSync.h"

#include <sqlite3.h>

#include <cstdio>

namespace pf {

namespace {

// The primary key is what lets save replace: a second write for the same server, level and period
// takes the place of the first row.
constexpr const char* SCHEMA =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS online_board (server TEXT NOT NULL, level INTEGER NOT NULL, period TEXT NOT "
    "NULL, top TEXT NOT NULL, around TEXT NOT NULL, PRIMARY KEY (server, level, period));";

void bindText(sqlite3_stmt* s, int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the text need not outlive this call.
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

} // namespace

BoardCache::BoardCache(const std::string& databasePath) {
    if (sqlite3_open_v2(databasePath.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "online boards: the last boards cannot be kept in the profile\n");
        // A failed open can still leave a handle that has to be closed, and closing a null one
        // does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    StoreSync::watch(db_);
}

BoardCache::~BoardCache() {
    sqlite3_close(db_);
}

bool BoardCache::save(const std::string& server, unsigned level, const std::string& window,
                      const Answers& answers) {
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_,
                                   "INSERT OR REPLACE INTO online_board (server, level, period, top, around)"
                                   " VALUES (?, ?, ?, ?, ?)",
                                   -1, &s, nullptr) != SQLITE_OK)
        return false;
    bindText(s, 1, server);
    sqlite3_bind_int64(s, 2, level);
    bindText(s, 3, window);
    bindText(s, 4, answers.top);
    bindText(s, 5, answers.around);
    const bool ok = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

std::optional<BoardCache::Answers> BoardCache::load(const std::string& server, unsigned level,
                                                    const std::string& window) const {
    sqlite3_stmt* s = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_,
                                   "SELECT top, around FROM online_board WHERE server = ? AND level = ? AND "
                                   "period = ?",
                                   -1, &s, nullptr) != SQLITE_OK)
        return std::nullopt;
    bindText(s, 1, server);
    sqlite3_bind_int64(s, 2, level);
    bindText(s, 3, window);
    std::optional<Answers> answers;
    // The column texts belong to the statement, so they are copied into answers before it is
    // finalized.
    if (sqlite3_step(s) == SQLITE_ROW) answers = Answers{columnText(s, 0), columnText(s, 1)};
    sqlite3_finalize(s);
    return answers;
}

} // namespace pf
