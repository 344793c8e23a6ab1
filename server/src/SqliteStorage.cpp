/*
 * Keeps players, rounds, board scores and achievements in SQLite, and turns failed SQLite calls
 * into StorageUnavailable. Writes hold `mutex_` and use the one writer connection, with a
 * transaction around those that change several rows; reads borrow a connection through `Reader`. A
 * `Statement` borrows a cached prepared statement and resets it when it goes, so two with the same
 * SQL text must not be alive on one connection. A rank is the number of rows ahead plus one; score
 * counts are cached under a board's generation, so a change to a board's scores must raise it in
 * the same transaction.
 */
#include "SqliteStorage.h"

#include "BoardNeighbours.h"
#include "BoardQueries.h"
#include "Schema.h"

#include <sqlite3.h>

#include <string>
#include <unordered_map>

namespace {

// How long SQLite keeps trying for a lock held by another connection before the call fails, which
// then ends in `fail`.
constexpr int BUSY_TIMEOUT_MS = 5000;

// The message is that of the connection's latest SQLite call, so this has to run before any other
// call on it.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
    throw StorageUnavailable("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "cannot open"));
}

} // namespace

// A connection and the statements prepared on it, kept by their SQL text (which cannot collide).
struct SqliteStorage::Connection {
    sqlite3* db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements;
    // Statements go first: sqlite3_close refuses to close a connection that still has some. Both
    // calls accept null, so a connection that never opened can be destroyed too.
    ~Connection() {
        for (auto& [sql, stmt] : statements)
            sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

// One of the connection's prepared statements, its parameters bound by their $N names; reset for the
// next use when it goes.
class SqliteStorage::Statement {
  public:
    Statement(Connection& c, const char* sql) : db_(c.db) {
        // A new SQL text gets a null entry here, which the prepare below fills through the
        // reference.
        sqlite3_stmt*& cached = c.statements[sql];
        if (!cached &&
            sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK) {
            // Without this the null entry would stay in the map. Erasing touches only the map, so
            // the error message is still that of the prepare.
            c.statements.erase(sql);
            fail(db_, "prepare");
        }
        stmt_ = cached;
    }
    ~Statement() {
        // An unfinished SELECT holds its read snapshot until it is reset. The reset keeps the
        // bound values, so they are cleared separately; otherwise the next user could run with a
        // value left from this one.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the caller's string may go before
    // `step` runs.
    Statement& bind(int n, const std::string& text) {
        check(
            sqlite3_bind_text(stmt_, index(n), text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int n, std::int64_t value) {
        check(sqlite3_bind_int64(stmt_, index(n), value));
        return *this;
    }
    Statement& bind(int n, const std::vector<std::uint8_t>& blob) {
        check(
            sqlite3_bind_blob(stmt_, index(n), blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row; throws on any failure (a full disk, a lock held too long).
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "step");
    }
    // Columns count from 0, while parameters count from 1. NULL reads as 0.
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        // The length is asked after the text: it is then the length in UTF-8 bytes, and a zero
        // byte inside the text does not cut it short.
        const auto* p = sqlite3_column_text(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : "";
    }
    std::vector<std::uint8_t> blob(int column) const {
        // SQLite gives a null pointer for NULL and for a blob of no bytes; both come back as an
        // empty vector.
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, column))
                 : std::vector<std::uint8_t>{};
    }

  private:
    // SQLite numbers $N parameters by their first appearance in the text, not by N: in a query
    // that names $2 before $1, $2 has index 1. A name the query does not use gives index 0, which
    // the bind call refuses, so `check` throws.
    int index(int n) const {
        const std::string name = "$" + std::to_string(n);
        return sqlite3_bind_parameter_index(stmt_, name.c_str());
    }
    void check(int rc) const {
        if (rc != SQLITE_OK) fail(db_, "bind");
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A reader connection taken from the pool for one call and given back after it.
class SqliteStorage::Reader {
  public:
    // Without a connection of its own the reader works on the writer, and then holds `mutex_` for
    // its whole life. Code that already holds `mutex_`, or another such reader, must therefore not
    // make one: it would wait for itself.
    explicit Reader(SqliteStorage& storage) : storage_(storage), connection_(storage.takeReader()) {
        if (!connection_) lock_ = std::unique_lock(storage.mutex_);
    }
    // A `Statement` must be declared after its Reader, so that it is reset before the connection
    // goes back and another thread can take it. The lock, if held, is released after this body.
    ~Reader() { storage_.giveReader(std::move(connection_)); }
    Connection& operator*() { return connection_ ? *connection_ : *storage_.writer_; }

  private:
    SqliteStorage& storage_;
    std::unique_ptr<Connection> connection_;
    std::unique_lock<std::mutex> lock_;
};

std::unique_ptr<SqliteStorage::Connection> SqliteStorage::open(const std::string& path, bool readOnly) {
    // SQLite counts its memory behind one mutex for the whole process, taken on every allocation of
    // every connection; the server never asks for the count. Only possible before SQLite's first use.
    static const int unCounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)unCounted;
    auto c = std::make_unique<Connection>();
    // NOMUTEX turns off SQLite's own locking of the connection, so only one thread at a time may
    // use it: `mutex_` sees to that for the writer, the borrowing for readers. A read-only open
    // does not create the file; the writer has done so by then.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    // SQLite usually hands out a handle even when opening fails. `c` owns it, so it is closed as
    // the exception leaves, after the message has been copied.
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK)
        throw StorageUnavailable("sqlite: " + path + ": " + (c->db ? sqlite3_errmsg(c->db) : "cannot open"));
    sqlite3_busy_timeout(c->db, BUSY_TIMEOUT_MS);
    return c;
}

// Runs without `mutex_` up to `migrate`, since no other thread can know the object yet. When a
// step throws, the writer's connection is closed with the members.
SqliteStorage::SqliteStorage(const std::string& path) : path_(path) {
    writer_ = open(path, false);
    exec("PRAGMA journal_mode=WAL");
    // An acknowledged round must survive a power cut, not only a crash of the process.
    exec("PRAGMA synchronous=FULL");
    migrate();
}

// Defined here because destroying the connections needs the full `Connection` type, which the
// header only declares.
SqliteStorage::~SqliteStorage() = default;

std::unique_ptr<SqliteStorage::Connection> SqliteStorage::takeReader() {
    {
        // The lock covers only the list; a new connection is opened outside it, so a slow open
        // does not hold up other readers. The one given back last is taken first.
        std::lock_guard lock(readersMutex_);
        if (!readers_.empty()) {
            std::unique_ptr<Connection> c = std::move(readers_.back());
            readers_.pop_back();
            return c;
        }
    }
    // An in-memory database is one connection's own: its readers are the writer.
    if (path_ == ":memory:" || path_.empty()) return nullptr;
    return open(path_, true);
}

void SqliteStorage::giveReader(std::unique_ptr<Connection> c) {
    if (!c) return;
    std::lock_guard lock(readersMutex_);
    // The limit is on idle connections, not on open ones: after 20 reads at once, 16 are kept and
    // the other 4 are closed with their statements.
    if (readers_.size() < MAX_READERS) readers_.push_back(std::move(c));
}

// Runs on the writer, so once the object is built the caller must hold `mutex_`.
void SqliteStorage::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(writer_->db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied first, because the message belongs to SQLite and is freed on the next line.
        const std::string why = error ? error : "unknown";
        sqlite3_free(error);
        throw StorageUnavailable(std::string("sqlite: ") + sql + ": " + why);
    }
}

// All steps run in one transaction, so a failure leaves the schema as it was. BEGIN IMMEDIATE
// takes the write lock at the start: of two processes opening the same file, the second waits and
// then reads the version the first one reached.
void SqliteStorage::migrate() {
    std::lock_guard lock(mutex_);
    exec("BEGIN IMMEDIATE");
    try {
        exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        int version = 0;
        {
            // The braces end the SELECT before the steps change any tables. A new database has no
            // row and counts as version 0.
            Statement s(*writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
            if (s.step()) version = static_cast<int>(s.integer(0));
        }
        for (const Schema::Step& step : Schema::steps()) {
            // With version 3 stored, steps 4 and 5 run and 1 to 3 are passed over. Steps must be
            // listed in rising order, since the version written last is the one that stays.
            if (step.version <= version) continue;
            for (const std::string& sql : step.statements)
                exec(sql.c_str());
            Statement(*writer_, "DELETE FROM schema_version").step();
            Statement(*writer_, "INSERT INTO schema_version (version) VALUES ($1)")
                .bind(1, std::int64_t{step.version})
                .step();
        }
        exec("COMMIT");
    } catch (...) {
        // Calls SQLite directly, not through `exec`: SQLite may already have rolled back by
        // itself, and the error of a second rollback would replace the one being passed on.
        sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}
// The player starts with an empty name and tag 0, which `setName` takes as not yet named. strftime
// gives whole seconds, hence the factor of 1000.
void SqliteStorage::createPlayer(const PlayerRow& p) {
    std::lock_guard lock(mutex_);
    Statement(*writer_, "INSERT INTO players (id, secret_hash, name, tag, created_ms) VALUES ($1, $2, '', 0, "
                        "CAST(strftime('%s','now') AS INTEGER) * 1000)")
        .bind(1, p.id)
        .bind(2, p.secretHash)
        .step();
}

std::optional<PlayerRow> SqliteStorage::playerBySecretHash(const std::vector<std::uint8_t>& hash) {
    Reader reader(*this);
    Statement s(*reader, "SELECT id, secret_hash, name, tag FROM players WHERE secret_hash = $1");
    s.bind(1, hash);
    if (!s.step()) return std::nullopt;
    return PlayerRow{s.text(0), s.blob(1), s.text(2), static_cast<int>(s.integer(3))};
}

int SqliteStorage::setName(const std::string& player, const std::string& name) {
    // Tags are tried from a random start so that a name's tags do not tell how many players chose it.
    constexpr int FIRST_TAG = 1000, TAGS = 9000;
    std::lock_guard lock(mutex_);
    {
        // Choosing the present name again keeps its tag and writes nothing.
        Statement same(*writer_, "SELECT tag FROM players WHERE id = $1 AND name = $2 AND tag > 0");
        same.bind(1, player).bind(2, name);
        if (same.step()) return static_cast<int>(same.integer(0));
    }
    unsigned start = 0;
    sqlite3_randomness(sizeof start, &start);
    for (int i = 0; i < TAGS; ++i) {
        // Walks on from the start and wraps at the end: a start of 8998 tries 9998, 9999, then
        // 1000.
        const int tag = FIRST_TAG + static_cast<int>((start + static_cast<unsigned>(i)) % TAGS);
        // The player's own row does not count as taken. A tag found free stays free until the
        // UPDATE, because this object's writes all wait for `mutex_`.
        Statement s(*writer_, "SELECT 1 FROM players WHERE name = $1 AND tag = $2 AND id <> $3");
        s.bind(1, name).bind(2, std::int64_t{tag}).bind(3, player);
        if (s.step()) continue;
        exec("BEGIN IMMEDIATE");
        try {
            Statement(*writer_, "UPDATE players SET name = $1, tag = $2 WHERE id = $3")
                .bind(1, name)
                .bind(2, std::int64_t{tag})
                .bind(3, player)
                .step();
            // Board entries carry the name and tag, so the generations move in the same
            // transaction: a reader sees the new name and the new generation together, or neither.
            Statement(*writer_, BoardQueries::BUMP_GENERATIONS_OF_PLAYER).bind(1, player).step();
            exec("COMMIT");
        } catch (...) {
            sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return tag;
    }
    // All the tags tried belong to other players. 0 lies outside the range of tags, so the caller
    // can tell it from a success.
    return 0;
}

StoreOutcome SqliteStorage::storeRound(const RoundRow& round) {
    std::lock_guard lock(mutex_);
    exec("BEGIN IMMEDIATE");
    try {
        const StoreOutcome outcome = storeRoundLocked(round);
        // Every outcome but Stored is found before anything is written, so the rollback only ends
        // the transaction. A commit that fails throws and is rolled back below.
        exec(outcome == StoreOutcome::Stored ? "COMMIT" : "ROLLBACK");
        return outcome;
    } catch (...) {
        sqlite3_exec(writer_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The caller must hold `mutex_` and have a transaction open: the checks and the writes below count
// on nothing changing between them.
StoreOutcome SqliteStorage::storeRoundLocked(const RoundRow& r) {
    {
        // The id is looked up before the ticket. A round sent twice carries the same ticket, so
        // the other order would answer TicketUsed where AlreadyStored is meant.
        Statement s(*writer_, "SELECT player FROM rounds WHERE id = $1");
        s.bind(1, r.id);
        if (s.step()) return s.text(0) == r.player ? StoreOutcome::AlreadyStored : StoreOutcome::RoundTaken;
    }
    {
        Statement s(*writer_, "SELECT 1 FROM rounds WHERE ticket = $1");
        s.bind(1, r.ticketNonce);
        if (s.step()) return StoreOutcome::TicketUsed;
    }
    // The seed goes in as decimal text, because SQLite's integers are signed and an unsigned
    // 64-bit value may not fit; `roundById` turns it back with stoull.
    Statement(*writer_,
              "INSERT INTO rounds (id, player, ticket, level, daily, seed, score, frames, at_ms, record) "
              "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)")
        .bind(1, r.id)
        .bind(2, r.player)
        .bind(3, r.ticketNonce)
        .bind(4, std::int64_t{r.level})
        .bind(5, r.daily)
        .bind(6, std::to_string(r.seed))
        .bind(7, std::int64_t{r.score})
        .bind(8, std::int64_t{r.frames})
        .bind(9, r.atMs)
        .bind(10, r.record)
        .step();
    // The round is kept even when it improves no board. If the same board came twice, the second
    // pass would find the new score as the old best and skip it.
    for (const BoardKey& key : r.boards) {
        std::optional<std::int64_t> old;
        {
            // Read before the upsert overwrites it: the old score is needed below to take it out
            // of the counts.
            Statement s(*writer_, BoardQueries::SCORE_OF_PLAYER);
            s.bind(1, key.board).bind(2, key.period).bind(3, r.player);
            if (s.step()) old = s.integer(0);
        }
        // A best moves only to a higher score; an equal or lower one leaves the board as it is.
        if (old && *old >= r.score) continue;
        Statement(*writer_, BoardQueries::UPSERT_BEST)
            .bind(1, key.board)
            .bind(2, key.period)
            .bind(3, r.player)
            .bind(4, std::int64_t{r.score})
            .bind(5, r.atMs)
            .bind(6, r.id)
            .step();
        // Each player counts once per board. A best going from 500 to 700 takes one from the count
        // at 500 and adds one at 700; a first score only adds.
        if (old)
            Statement(*writer_, BoardQueries::UNCOUNT_SCORE)
                .bind(1, key.board)
                .bind(2, key.period)
                .bind(3, *old)
                .step();
        Statement(*writer_, BoardQueries::COUNT_SCORE)
            .bind(1, key.board)
            .bind(2, key.period)
            .bind(3, std::int64_t{r.score})
            .step();
        // Count tables are cached under the generation, so without this step ranks would go on
        // being worked out from the old scores.
        Statement(*writer_, BoardQueries::BUMP_GENERATION).bind(1, key.board).bind(2, key.period).step();
    }
    return StoreOutcome::Stored;
}

std::optional<RoundRow> SqliteStorage::roundById(const std::string& id, bool withRecord) {
    Reader reader(*this);
    // The record is the last column, so the other column numbers are the same in both queries, and
    // it is not fetched when the caller does not want it.
    Statement s(*reader,
                withRecord
                    ? "SELECT player, ticket, level, daily, seed, score, frames, at_ms, record FROM rounds "
                      "WHERE id = $1"
                    : "SELECT player, ticket, level, daily, seed, score, frames, at_ms FROM rounds "
                      "WHERE id = $1");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    RoundRow r;
    r.id = id;
    r.player = s.text(0);
    r.ticketNonce = s.text(1);
    r.level = static_cast<std::uint32_t>(s.integer(2));
    r.daily = s.text(3);
    r.seed = std::stoull(s.text(4));
    r.score = static_cast<std::uint32_t>(s.integer(5));
    r.frames = static_cast<std::uint32_t>(s.integer(6));
    r.atMs = s.integer(7);
    if (withRecord) r.record = s.blob(8);
    return r;
}

// An early answer only: another round may use the ticket right after this read. `storeRoundLocked`
// looks again inside its transaction, and that check decides.
bool SqliteStorage::ticketUsed(const std::string& nonce) {
    Reader reader(*this);
    Statement s(*reader, "SELECT 1 FROM rounds WHERE ticket = $1");
    s.bind(1, nonce);
    return s.step();
}

// Ranks are positions, not read from the database: with offset 10 the first row gets 10 + 0 + 1 =
// 11. The query's order must therefore agree with how `rank` orders equal scores.
std::vector<BoardEntry> SqliteStorage::rows(Connection& c, const BoardKey& key, std::int64_t offset,
                                            int count) {
    std::vector<BoardEntry> out;
    Statement s(c, BoardQueries::TOP);
    s.bind(1, key.board).bind(2, key.period).bind(3, std::int64_t{count}).bind(4, offset);
    while (s.step())
        out.push_back({offset + static_cast<std::int64_t>(out.size()) + 1, s.text(0), s.text(1),
                       static_cast<int>(s.integer(2)), static_cast<std::uint32_t>(s.integer(3)), s.text(4),
                       s.integer(5)});
    return out;
}

std::vector<BoardEntry> SqliteStorage::top(const BoardKey& key, int limit) {
    Reader reader(*this);
    return rows(*reader, key, 0, limit);
}

std::int64_t SqliteStorage::generation(const BoardKey& key) {
    Reader reader(*this);
    Statement s(*reader, BoardQueries::GENERATION);
    s.bind(1, key.board).bind(2, key.period);
    s.step();
    return s.integer(0);
}

// Rank 0 means not yet known; these rows do not tell their place on the board.
void SqliteStorage::readRows(Statement& s, std::vector<BoardEntry>& out) {
    while (s.step())
        out.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2)),
                       static_cast<std::uint32_t>(s.integer(3)), s.text(4), s.integer(5)});
}

// Counts the rows with a higher score, then those with the same score that come earlier by time
// and, at the same time, by round id. With 4 above and 2 earlier ties the rank is 4 + 2 + 1 = 7,
// so players with equal scores still get different ranks.
std::optional<std::int64_t> SqliteStorage::rank(Connection& c, const BoardKey& key, const BoardEntry& best) {
    Statement above(c, BoardQueries::ABOVE_SCORE);
    above.bind(1, key.board).bind(2, key.period).bind(3, std::int64_t{best.score});
    above.step();
    Statement same(c, BoardQueries::EARLIER_SAME_SCORE);
    same.bind(1, key.board)
        .bind(2, key.period)
        .bind(3, std::int64_t{best.score})
        .bind(4, best.atMs)
        .bind(5, best.round);
    same.step();
    return above.integer(0) + same.integer(0) + 1;
}

std::optional<std::int64_t> SqliteStorage::rankOfPlayer(const BoardKey& key, const std::string& player) {
    Reader reader(*this);
    std::vector<BoardEntry> self;
    {
        Statement s(*reader, BoardQueries::THE_ROW);
        s.bind(1, key.board).bind(2, key.period).bind(3, player);
        readRows(s, self);
    }
    // A player without an entry on this board has no rank, which is different from being last.
    if (self.empty()) return std::nullopt;
    return rank(*reader, key, self.front());
}

std::optional<std::int64_t> SqliteStorage::around(const BoardKey& key, const std::string& player, int each,
                                                  std::vector<BoardEntry>& rows) {
    Reader reader(*this);
    // One read transaction: both statements see one snapshot and take the database's read lock once.
    if (sqlite3_exec((*reader).db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail((*reader).db, "begin");
    std::optional<BoardEntry> me;
    std::vector<BoardEntry> above, below;
    try {
        std::int64_t earlier = 0, generation = 0;
        {
            // One query gives the player's row, the number of equal scores ahead of it and the
            // board's generation, so the generation fits the row it came with.
            Statement s(*reader, BoardQueries::ROW_TIES_AND_GENERATION);
            s.bind(1, key.board).bind(2, key.period).bind(3, player);
            if (s.step()) {
                me = BoardEntry{0,
                                s.text(0),
                                s.text(1),
                                static_cast<int>(s.integer(2)),
                                static_cast<std::uint32_t>(s.integer(3)),
                                s.text(4),
                                s.integer(5)};
                earlier = s.integer(6);
                generation = s.integer(7);
            }
        }
        if (me) {
            // The cached table answers how many scores are higher without counting the board's
            // rows; the ties come from the query above. With 120 higher scores and 3 earlier ties
            // the rank is 124.
            me->rank = countsAt(*reader, key, generation)->above(me->score) + earlier + 1;
            Statement s(*reader, BoardQueries::NEIGHBOURS);
            s.bind(1, key.board)
                .bind(2, key.period)
                .bind(3, std::int64_t{me->score})
                .bind(4, me->atMs)
                .bind(5, me->round)
                .bind(6, std::int64_t{each});
            // A 1 in the first column marks a row ahead of the player; the rest are behind. Their
            // ranks stay 0 here, and `nearest` gets both lists together with the player's ranked
            // row.
            while (s.step())
                (s.integer(0) == 1 ? above : below)
                    .push_back({0, s.text(1), s.text(2), static_cast<int>(s.integer(3)),
                                static_cast<std::uint32_t>(s.integer(4)), s.text(5), s.integer(6)});
        }
    } catch (...) {
        // The connection goes back to the pool, so the transaction has to end here: otherwise the
        // next BEGIN on it would fail.
        sqlite3_exec((*reader).db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Nothing was written, so the commit only ends the snapshot.
    sqlite3_exec((*reader).db, "COMMIT", nullptr, nullptr, nullptr);
    // `rows` is left untouched when the player has no entry.
    if (!me) return std::nullopt;
    rows = BoardNeighbours::nearest(*me, std::move(above), std::move(below), each);
    return me->rank;
}

// Tables are shared and constant, so a caller can go on reading one after the cache has moved to a
// newer generation. Two threads that miss at once both read the counts, which costs time but gives
// each a full table.
std::shared_ptr<const ScoreCountCache::Table> SqliteStorage::countsAt(Connection& c, const BoardKey& key,
                                                                      std::int64_t generation) {
    if (std::shared_ptr<const ScoreCountCache::Table> kept = scoreCounts_.find(key, generation)) return kept;
    std::vector<std::pair<std::uint32_t, std::int64_t>> counts;
    Statement s(c, BoardQueries::SCORE_COUNTS);
    s.bind(1, key.board).bind(2, key.period);
    while (s.step())
        counts.emplace_back(static_cast<std::uint32_t>(s.integer(0)), s.integer(1));
    auto table = std::make_shared<const ScoreCountCache::Table>(std::move(counts));
    scoreCounts_.keep(key, generation, table);
    return table;
}

// The place a new round with this score would take, behind those that already have it. On a board
// of 900, 700 and 700, a score of 700 gives 3 + 1 = 4.
std::int64_t SqliteStorage::rankOfScore(const BoardKey& key, std::uint32_t score) {
    Reader reader(*this);
    std::int64_t generation = 0;
    {
        Statement s(*reader, BoardQueries::GENERATION);
        s.bind(1, key.board).bind(2, key.period);
        s.step();
        generation = s.integer(0);
    }
    // The counts are read after the generation: kept under it, they are never older than it says.
    return countsAt(*reader, key, generation)->atOrAbove(score) + 1;
}

bool SqliteStorage::unlockAchievement(const std::string& player, const std::string& achievement,
                                      std::int64_t atMs) {
    std::lock_guard lock(mutex_);
    Statement(*writer_, "INSERT INTO achievements (player, achievement, at_ms) VALUES ($1, $2, $3) "
                        "ON CONFLICT (player, achievement) DO NOTHING")
        .bind(1, player)
        .bind(2, achievement)
        .bind(3, atMs)
        .step();
    // An achievement the player already has changes no row and gives false, and its first time is
    // kept. The count belongs to the connection's latest write, so it must be read before `mutex_`
    // is released.
    return sqlite3_changes(writer_->db) > 0;
}

std::vector<std::pair<std::string, std::int64_t>> SqliteStorage::achievements(const std::string& player) {
    Reader reader(*this);
    std::vector<std::pair<std::string, std::int64_t>> out;
    // Sorting by name within the same time keeps the order the same from call to call.
    Statement s(*reader,
                "SELECT achievement, at_ms FROM achievements WHERE player = $1 ORDER BY at_ms, achievement");
    s.bind(1, player);
    while (s.step())
        out.emplace_back(s.text(0), s.integer(1));
    return out;
}

bool SqliteStorage::healthy() {
    Reader reader(*this);
    try {
        // Uses no table, so the answer does not depend on the schema or on what is stored.
        Statement s(*reader, "SELECT 1");
        return s.step();
    } catch (const StorageUnavailable&) {
        return false;
    }
}
