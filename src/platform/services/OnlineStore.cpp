/*
 * Keeps what must outlast a run in SQLite, separately for each server address: the player, unused
 * tickets, queued requests and the unlocks the server has taken. Requests form a queue by seq:
 * enqueue() adds at the end, front() reads the oldest without removing it, and drop() deletes it
 * by number. Tickets are also used oldest first, but takeTicket() removes what it returns.
 * Database errors are not thrown; they show as false, an empty optional or a count of 0.
 */
#include "platform/services/OnlineStore.h"

#include "platform/storage/StoreSync.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace pf {

namespace {

// The profile's own rules (write-ahead log, no sync per commit): a kill keeps every commit, and the game's
// frame, which drops each answered row, never waits for the disk. Only a power cut may lose the last
// rows' deletion, and the server takes a record it already has as the same round.
constexpr const char* SCHEMA =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    // What is deleted here is overwritten, not left in free pages: a forgotten secret is gone from the file.
    "PRAGMA secure_delete=ON;"
    "CREATE TABLE IF NOT EXISTS online_player (server TEXT PRIMARY KEY, id TEXT NOT NULL, secret TEXT NOT "
    "NULL);"
    "CREATE TABLE IF NOT EXISTS online_outbox (seq INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
    " method TEXT NOT NULL, path TEXT NOT NULL, content_type TEXT NOT NULL, body BLOB NOT NULL,"
    " kind TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS online_ticket (seq INTEGER PRIMARY KEY AUTOINCREMENT, server TEXT NOT NULL,"
    " level INTEGER NOT NULL, seed TEXT NOT NULL, token TEXT NOT NULL, received_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS online_reported (server TEXT NOT NULL, player TEXT NOT NULL,"
    " achievement TEXT NOT NULL, PRIMARY KEY (server, player, achievement));";

// One prepared statement, finalised however the scope is left.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        // With no database, or if preparing fails, stmt_ stays null. Binding then has no effect,
        // step() reports SQLITE_ERROR and finalising null does nothing, so callers need to check
        // only the result of step().
        if (db) sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return stmt_ != nullptr; }
    Statement& text(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary such as
        // std::to_string(t.seed) may be bound. Parameters count from 1, columns from 0.
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& blob(int i, const std::string& s) {
        // Bound by size, so zero bytes in a round's record survive. data() is not null even for an
        // empty string, which is therefore stored as an empty blob and not as NULL, which the body
        // column forbids.
        sqlite3_bind_blob(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& integer(int i, std::int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::string column(int i) const {
        // The pointer is fetched before the size, the order SQLite asks for. An empty blob comes
        // back as a null pointer, hence the check below. The bytes are copied because they are
        // valid only until the next step or finalise.
        const void* data = sqlite3_column_blob(stmt_, i);
        const int size = sqlite3_column_bytes(stmt_, i);
        return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                    : std::string();
    }
    std::int64_t columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

OnlineStore::OnlineStore(const std::string& databasePath) {
    // An empty path means a database in memory, private to this connection and gone with it. The
    // same serves as the fallback when the file cannot be opened or its tables cannot be made.
    if (!open(databasePath.empty() ? ":memory:" : databasePath)) {
        std::fprintf(
            stderr,
            "online services: cannot use the profile's database; this run keeps its queue in memory\n");
        open(":memory:");
    }
    StoreSync::watch(db_);
}

OnlineStore::~OnlineStore() {
    // sqlite3_close refuses while statements are open; every Statement here is local to a method,
    // so none is left by now.
    sqlite3_close(db_);
}

bool OnlineStore::open(const std::string& file) {
    // Closing null does nothing, so this also works on the first call.
    sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        // The profile's other connections write to the same file: wait for them rather than fail.
        sqlite3_busy_timeout(db_, 2000);
        // The schema runs at every opening; IF NOT EXISTS leaves the tables of earlier runs as
        // they are.
        if (sqlite3_exec(db_, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    }
    // SQLite usually hands out a connection even when opening fails, and it has to be closed too.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
}

std::optional<OnlineStore::Player> OnlineStore::player(const std::string& server) const {
    Statement s(db_, "SELECT id, secret FROM online_player WHERE server = ?");
    s.text(1, server);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return Player{s.column(0), s.column(1)};
}

bool OnlineStore::savePlayer(const std::string& server, const Player& player) {
    // The server is the primary key, so a new player replaces the one kept for that server.
    Statement s(db_, "INSERT OR REPLACE INTO online_player (server, id, secret) VALUES (?, ?, ?)");
    s.text(1, server).text(2, player.id).text(3, player.secret);
    return s.step() == SQLITE_DONE;
}

bool OnlineStore::forgetPlayer(const std::string& server) {
    {
        Statement s(db_, "DELETE FROM online_player WHERE server = ?");
        if (s.text(1, server).step() != SQLITE_DONE) return false;
    }
    // The log still holds the pages as they were before: they go into the file (overwritten there) and
    // the log is emptied. A connection reading at this moment keeps the log until its next checkpoint.
    int logFrames = -1, copied = -1;
    // TRUNCATE waits for other connections within the busy timeout of 2000 ms. If one still holds
    // the log after that, the result is not SQLITE_OK and the method returns false, although the
    // row is already deleted.
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    return rc == SQLITE_OK;
}

bool OnlineStore::saveTicket(const std::string& server, const Ticket& t) {
    Statement s(db_,
                "INSERT INTO online_ticket (server, level, seed, token, received_ms) VALUES (?, ?, ?, ?, ?)");
    // The seed as text: SQLite's integers are signed.
    s.text(1, server)
        .integer(2, t.level)
        .text(3, std::to_string(t.seed))
        .text(4, t.token)
        .integer(5, t.receivedMs);
    return s.step() == SQLITE_DONE;
}

std::optional<OnlineStore::Ticket> OnlineStore::takeTicket(const std::string& server, unsigned level,
                                                           std::int64_t receivedAfterMs) {
    // Tickets too old to use are removed first, so the oldest one left can be taken. With the
    // clock at 10,000,000 ms and 3,000,000 ms usable, the limit is 7,000,000: a ticket received at
    // 6,999,999 goes, one received at 7,000,000 stays.
    Statement stale(db_, "DELETE FROM online_ticket WHERE server = ? AND level = ? AND received_ms < ?");
    stale.text(1, server).integer(2, level).integer(3, receivedAfterMs).step();
    Statement s(db_, "SELECT seq, seed, token, received_ms FROM online_ticket WHERE server = ? AND level = ?"
                     " ORDER BY seq LIMIT 1");
    s.text(1, server).integer(2, level);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    // Read back as unsigned 64-bit: a seed of 18446744073709551615 would not fit SQLite's largest
    // integer, 9223372036854775807.
    Ticket t{level, std::strtoull(s.column(1).c_str(), nullptr, 10), s.column(2), s.columnInt(3)};
    Statement used(db_, "DELETE FROM online_ticket WHERE seq = ?");
    // A ticket that cannot be deleted is not handed out, or a later call could return it a second
    // time.
    if (used.integer(1, s.columnInt(0)).step() != SQLITE_DONE) return std::nullopt;
    return t;
}

std::size_t OnlineStore::tickets(const std::string& server, unsigned level,
                                 std::int64_t receivedAfterMs) const {
    // Uses the same limit as takeTicket(), but only counts; old rows stay until a ticket of that
    // level is taken.
    Statement s(db_,
                "SELECT COUNT(*) FROM online_ticket WHERE server = ? AND level = ? AND received_ms >= ?");
    s.text(1, server).integer(2, level).integer(3, receivedAfterMs);
    return s.step() == SQLITE_ROW ? static_cast<std::size_t>(s.columnInt(0)) : 0;
}

bool OnlineStore::enqueue(const std::string& server, const Outgoing& r) {
    // The table assigns seq itself. AUTOINCREMENT never reuses a number, so a late drop() cannot
    // hit a newer row.
    Statement s(db_, "INSERT INTO online_outbox (server, method, path, content_type, body, kind)"
                     " VALUES (?, ?, ?, ?, ?, ?)");
    s.text(1, server)
        .text(2, r.method)
        .text(3, r.path)
        .text(4, r.contentType)
        .blob(5, r.body)
        .text(6, r.kind);
    return s.step() == SQLITE_DONE;
}

std::optional<OnlineStore::Outgoing> OnlineStore::front(const std::string& server) const {
    // The row stays in the table until drop(), so a request whose answer never came is still there
    // at the next start.
    Statement s(db_, "SELECT seq, method, path, content_type, body, kind FROM online_outbox WHERE server = ?"
                     " ORDER BY seq LIMIT 1");
    s.text(1, server);
    if (s.step() != SQLITE_ROW) return std::nullopt;
    return Outgoing{s.columnInt(0), s.column(1), s.column(2), s.column(3), s.column(4), s.column(5)};
}

void OnlineStore::drop(std::int64_t seq) {
    Statement s(db_, "DELETE FROM online_outbox WHERE seq = ?");
    s.integer(1, seq).step();
}

std::size_t OnlineStore::pending(const std::string& server) const {
    Statement s(db_, "SELECT COUNT(*) FROM online_outbox WHERE server = ?");
    s.text(1, server);
    return s.step() == SQLITE_ROW ? static_cast<std::size_t>(s.columnInt(0)) : 0;
}

void OnlineStore::forgetPlayersWork(const std::string& server) {
    // Neither table has a player column, so everything kept for the server goes. The reported
    // unlocks stay, because they are stored under the player's id.
    for (const char* sql :
         {"DELETE FROM online_ticket WHERE server = ?", "DELETE FROM online_outbox WHERE server = ?"}) {
        Statement s(db_, sql);
        s.text(1, server).step();
    }
}

bool OnlineStore::markReported(const std::string& server, const std::string& playerId,
                               const std::string& achievement) {
    // Marking the same unlock twice leaves one row and still returns true.
    Statement s(db_, "INSERT OR IGNORE INTO online_reported (server, player, achievement) VALUES (?, ?, ?)");
    s.text(1, server).text(2, playerId).text(3, achievement);
    return s.step() == SQLITE_DONE;
}

bool OnlineStore::isReported(const std::string& server, const std::string& playerId,
                             const std::string& achievement) const {
    Statement s(db_, "SELECT 1 FROM online_reported WHERE server = ? AND player = ? AND achievement = ?");
    s.text(1, server).text(2, playerId).text(3, achievement);
    return s.step() == SQLITE_ROW;
}

} // namespace pf
