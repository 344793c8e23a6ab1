/*
 * Keeps players, rounds, board standings and achievements in PostgreSQL. The storage calls run
 * their SQL inside withConnection, which borrows a connection, hands it to a lambda that opens its
 * own transaction, and takes it back only if nothing was thrown. storeRound changes a player's
 * best, the counts per score and the board's generation in one transaction; the rank reads depend
 * on that, because countsAt keeps a board's score counts in memory and trusts them as long as the
 * generation is the same.
 */
#include "PgStorage.h"

#include "BoardNeighbours.h"
#include "BoardQueries.h"
#include "Schema.h"
#include "Secrets.h"

#include <pqxx/pqxx>

namespace {

// An id for the advisory lock that lets one process at a time bring the schema up to date.
constexpr std::int64_t MIGRATION_LOCK = 0x62766d7376;
// Limits only the connections kept between calls. More may be open at once, one for each call in
// progress.
constexpr std::size_t MAX_IDLE = 16;

// Wraps the data as a binary value, so zero bytes and bytes that are not text reach the database
// unchanged.
pqxx::binarystring bytes(const std::vector<std::uint8_t>& data) {
    return pqxx::binarystring(data.data(), data.size());
}

// The binarystring decodes the field from the form the server sent it in; the bytes are copied out
// because `b` ends with the function.
std::vector<std::uint8_t> bytesOf(const pqxx::field& field) {
    const pqxx::binarystring b(field);
    return std::vector<std::uint8_t>(b.data(), b.data() + b.size());
}

} // namespace

// The schema is brought up to date before the object can be used, so construction throws
// StorageUnavailable when the database cannot be reached.
PgStorage::PgStorage(std::string connectionString) : connectionString_(std::move(connectionString)) {
    migrate();
}

PgStorage::~PgStorage() = default;

// Reuses the connection given back last, or opens one. The lock covers only the look into idle_: a
// slow connect must not hold up threads that could take or give back another connection.
std::unique_ptr<pqxx::connection> PgStorage::take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<pqxx::connection> c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    auto c = std::make_unique<pqxx::connection>(connectionString_);
    // Every statement here reads a few rows by an index: workers started for a plan made once for any
    // limit (which guesses a tenth of the table) cost far more than they could save.
    pqxx::nontransaction(*c).exec("SET max_parallel_workers_per_gather = 0");
    // And the prepared reads keep the one plan made for any value: left to choose, PostgreSQL finds that
    // plan dearer than one made for the values at hand (it guesses a tenth of the table for a limit) and
    // plans every execution afresh, which costs more than the read.
    pqxx::nontransaction(*c).exec("SET plan_cache_mode = force_generic_plan");
    // That plan's guessed cost is high enough for PostgreSQL to compile it to machine code at every
    // execution (a quarter of a second, measured on a board of a million) for reads of a few rows.
    pqxx::nontransaction(*c).exec("SET jit = off");
    // The reads a board answer is made of, planned once per connection instead of once per request.
    c->prepare("top", BoardQueries::TOP);
    // These names belong to the connection, not to the database, so each new one has to prepare
    // them before any exec_prepared call can use it.
    c->prepare("the_row", BoardQueries::THE_ROW);
    c->prepare("above", BoardQueries::ABOVE_SCORE);
    c->prepare("earlier", BoardQueries::EARLIER_SAME_SCORE);
    c->prepare("around", BoardQueries::AROUND_IN_ONE);
    c->prepare("score_counts", BoardQueries::SCORE_COUNTS);
    c->prepare("generation", BoardQueries::GENERATION);
    c->prepare("by_secret", "SELECT id, secret_hash, name, tag FROM players WHERE secret_hash = $1");
    return c;
}

// A connection that is closed, or finds the pool full, is not moved into idle_ and is closed when
// the parameter goes out of scope.
void PgStorage::give(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard lock(mutex_);
    if (idle_.size() < MAX_IDLE && connection->is_open()) idle_.push_back(std::move(connection));
}

// The transaction lives inside `work`, so it has ended by the time give() puts the connection
// where another thread can take it. On an exception give() is skipped and `c` closes the
// connection while the stack unwinds, so a session in an unknown state is not reused. Exceptions
// other than the three kinds caught here reach the caller unchanged.
template <class Result>
Result PgStorage::withConnection(const std::function<Result(pqxx::connection&)>& work) {
    std::unique_ptr<pqxx::connection> c;
    try {
        c = take();
        // A void result cannot be held in a variable while the connection is given back, hence the
        // separate branch.
        if constexpr (std::is_void_v<Result>) {
            work(*c);
            give(std::move(c));
        } else {
            Result result = work(*c);
            give(std::move(c));
            return result;
        }
    } catch (const pqxx::broken_connection& e) {
        throw StorageUnavailable(std::string("postgresql: ") + e.what());
    } catch (const pqxx::sql_error& e) {
        throw StorageUnavailable(std::string("postgresql: ") + e.what());
    } catch (const pqxx::in_doubt_error& e) {
        throw StorageUnavailable(std::string("postgresql: ") + e.what());
    }
}

// Taken first, the advisory lock lasts until the transaction ends. A second process starting at
// the same time waits there, then reads the version the first one committed and skips its steps.
// PostgreSQL rolls back schema changes too, so a failing step leaves the schema as it was before
// the call.
void PgStorage::migrate() {
    withConnection<void>([](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params("SELECT pg_advisory_xact_lock($1)", MIGRATION_LOCK);
        w.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const int version = w.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0].as<int>();
        // Steps must be listed in ascending order: `version` is read once, and the number stored
        // last is the one that stays. With 2 stored and steps 1 to 4, steps 1 and 2 are skipped, 3
        // and 4 run, and the table ends with the single row 4.
        for (const Schema::Step& step : Schema::steps()) {
            if (step.version <= version) continue;
            for (const std::string& sql : step.statements)
                w.exec(sql);
            w.exec("DELETE FROM schema_version");
            w.exec_params("INSERT INTO schema_version (version) VALUES ($1)", step.version);
        }
        w.commit();
    });
}

// A new player starts with an empty name and tag 0, which setName takes to mean that no tag was
// given yet. The creation time comes from the database's clock, in milliseconds.
void PgStorage::createPlayer(const PlayerRow& p) {
    withConnection<void>([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params("INSERT INTO players (id, secret_hash, name, tag, created_ms) VALUES ($1, $2, '', 0, "
                      "(EXTRACT(EPOCH FROM now()) * 1000)::BIGINT)",
                      p.id, bytes(p.secretHash));
        w.commit();
    });
}

std::optional<PlayerRow> PgStorage::playerBySecretHash(const std::vector<std::uint8_t>& hash) {
    return withConnection<std::optional<PlayerRow>>([&](pqxx::connection& c) -> std::optional<PlayerRow> {
        pqxx::nontransaction w(c);
        const pqxx::result r = w.exec_prepared("by_secret", bytes(hash));
        if (r.empty()) return std::nullopt;
        return PlayerRow{r[0][0].as<std::string>(), bytesOf(r[0][1]), r[0][2].as<std::string>(),
                         r[0][3].as<int>()};
    });
}

// Gives the player the name with a tag from 1000 to 9999 and returns the tag, or 0 when all 9000
// tags of that name are taken. Asking again for the name already held returns the same tag and
// writes nothing.
int PgStorage::setName(const std::string& player, const std::string& name) {
    constexpr int FIRST_TAG = 1000, TAGS = 9000;
    const int start = static_cast<int>(Secrets::randomU64() % TAGS);
    return withConnection<int>([&](pqxx::connection& c) {
        {
            // The inner block ends this transaction before the loop opens another: a connection
            // can have only one at a time.
            pqxx::read_transaction w(c);
            const pqxx::result same = w.exec_params(
                "SELECT tag FROM players WHERE id = $1 AND name = $2 AND tag > 0", player, name);
            if (!same.empty()) return same[0][0].as<int>();
        }
        for (int i = 0; i < TAGS; ++i) {
            // Starts at a random tag and wraps round, so each tag is tried once. With start 8999
            // the first try is 1000 + 8999 = 9999 and the second 1000 + 9000 % 9000 = 1000.
            const int tag = FIRST_TAG + (start + i) % TAGS;
            try {
                // Each try needs its own transaction, because PostgreSQL refuses further
                // statements in one where a statement failed. The violation is caught inside the
                // loop; withConnection would turn it into StorageUnavailable.
                pqxx::work w(c);
                w.exec_params("UPDATE players SET name = $1, tag = $2 WHERE id = $3", name, tag, player);
                // Committed together with the name, so the boards' generations change exactly when
                // the new name can be seen.
                w.exec_params(BoardQueries::BUMP_GENERATIONS_OF_PLAYER, player);
                w.commit();
                return tag;
            } catch (const pqxx::unique_violation&) {
                // Another player carries this name with this tag: the next one.
            }
        }
        return 0;
    });
}

// Stores a round and counts it on its boards in one transaction, so a failure on any board leaves
// no trace of the round. The insert comes first and decides: a submission sent twice meets the
// conflict and never reaches the boards.
StoreOutcome PgStorage::storeRound(const RoundRow& r) {
    return withConnection<StoreOutcome>([&](pqxx::connection& c) {
        pqxx::work w(c);
        const pqxx::result inserted = w.exec_params(
            "INSERT INTO rounds (id, player, ticket, level, daily, seed, score, frames, at_ms, record) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING",
            r.id, r.player, r.ticketNonce, static_cast<std::int64_t>(r.level), r.daily,
            std::to_string(r.seed), static_cast<std::int64_t>(r.score), static_cast<std::int64_t>(r.frames),
            r.atMs, bytes(r.record));
        if (inserted.affected_rows() == 0) {
            // Another request stored this record or used this ticket first (a retry racing itself, or two
            // servers taking the same submission): that one stands.
            const pqxx::result same = w.exec_params("SELECT player FROM rounds WHERE id = $1", r.id);
            // Nothing was inserted, so there is nothing to keep; `same` is already held by the
            // client and can still be read. No row with this id means the conflict came from the
            // ticket.
            w.abort();
            if (same.empty()) return StoreOutcome::TicketUsed;
            return same[0][0].as<std::string>() == r.player ? StoreOutcome::AlreadyStored
                                                            : StoreOutcome::RoundTaken;
        }
        const auto score = static_cast<std::int64_t>(r.score);
        for (const BoardKey& key : r.boards) {
            // The player's row is locked until the commit, so two rounds of one player count in turn.
            const pqxx::result old = w.exec_params(std::string(BoardQueries::SCORE_OF_PLAYER) + " FOR UPDATE",
                                                   key.board, key.period, r.player);
            // An equal score does not replace the old one, so the round that reached it first
            // keeps its place.
            if (!old.empty() && old[0][0].as<std::int64_t>() >= score) continue;
            w.exec_params(BoardQueries::UPSERT_BEST, key.board, key.period, r.player, score, r.atMs, r.id);
            if (!old.empty())
                w.exec_params(BoardQueries::UNCOUNT_SCORE, key.board, key.period,
                              old[0][0].as<std::int64_t>());
            // Each player counts once per board, under the best score. Going from 500 to 620 takes
            // one from the count of 500 and adds one to that of 620; a player new to the board
            // only adds.
            w.exec_params(BoardQueries::COUNT_SCORE, key.board, key.period, score);
            // Without a new generation, countsAt would go on answering from the table it kept
            // before this score.
            w.exec_params(BoardQueries::BUMP_GENERATION, key.board, key.period);
        }
        w.commit();
        return StoreOutcome::Stored;
    });
}

// Without `withRecord` the record's bytes are not fetched at all and `record` stays empty in the
// result.
std::optional<RoundRow> PgStorage::roundById(const std::string& id, bool withRecord) {
    return withConnection<std::optional<RoundRow>>([&](pqxx::connection& c) -> std::optional<RoundRow> {
        pqxx::read_transaction w(c);
        const pqxx::result res = w.exec_params(
            withRecord
                ? "SELECT player, ticket, level, daily, seed, score, frames, at_ms, record FROM rounds WHERE "
                  "id = $1"
                : "SELECT player, ticket, level, daily, seed, score, frames, at_ms FROM rounds WHERE id = $1",
            id);
        if (res.empty()) return std::nullopt;
        const pqxx::row row = res[0];
        RoundRow r;
        r.id = id;
        r.player = row[0].as<std::string>();
        r.ticketNonce = row[1].as<std::string>();
        r.level = row[2].as<std::uint32_t>();
        r.daily = row[3].as<std::string>();
        // storeRound sends the seed as decimal text; stoull reads back the full unsigned 64-bit
        // range.
        r.seed = std::stoull(row[4].as<std::string>());
        r.score = row[5].as<std::uint32_t>();
        r.frames = row[6].as<std::uint32_t>();
        r.atMs = row[7].as<std::int64_t>();
        if (withRecord) r.record = bytesOf(row[8]);
        return r;
    });
}

bool PgStorage::ticketUsed(const std::string& nonce) {
    return withConnection<bool>([&](pqxx::connection& c) {
        pqxx::read_transaction w(c);
        return !w.exec_params("SELECT 1 FROM rounds WHERE ticket = $1", nonce).empty();
    });
}

std::vector<BoardEntry> PgStorage::rows(const BoardKey& key, std::int64_t offset, int count) {
    return withConnection<std::vector<BoardEntry>>([&](pqxx::connection& c) {
        // One statement: no transaction around it, one round trip.
        pqxx::nontransaction w(c);
        std::vector<BoardEntry> out;
        // Ranks follow from the position: with offset 20 the third row has two before it in `out`
        // and gets 20 + 2 + 1 = 23. This relies on the statement returning rows in board order.
        for (const pqxx::row& row :
             w.exec_prepared("top", key.board, key.period, static_cast<std::int64_t>(count), offset))
            out.push_back({offset + static_cast<std::int64_t>(out.size()) + 1, row[0].as<std::string>(),
                           row[1].as<std::string>(), row[2].as<int>(), row[3].as<std::uint32_t>(),
                           row[4].as<std::string>(), row[5].as<std::int64_t>()});
        return out;
    });
}

std::vector<BoardEntry> PgStorage::top(const BoardKey& key, int limit) {
    return rows(key, 0, limit);
}

std::int64_t PgStorage::generation(const BoardKey& key) {
    return withConnection<std::int64_t>([&](pqxx::connection& c) {
        pqxx::nontransaction w(c);
        // exec_prepared1 throws unless exactly one row comes back, and withConnection does not
        // translate that exception, so the statement must give a row even for a board without
        // rounds.
        return w.exec_prepared1("generation", key.board, key.period)[0].as<std::int64_t>();
    });
}

namespace {

// The statement gives no rank, so entries carry 0 until a caller sets one. Columns are read by
// position and must keep this order.
void readRows(const pqxx::result& result, std::vector<BoardEntry>& out) {
    for (const pqxx::row& row : result)
        out.push_back({0, row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int>(),
                       row[3].as<std::uint32_t>(), row[4].as<std::string>(), row[5].as<std::int64_t>()});
}

std::optional<BoardEntry> theRow(pqxx::transaction_base& w, const BoardKey& key, const std::string& player) {
    std::vector<BoardEntry> self;
    readRows(w.exec_prepared("the_row", key.board, key.period, player), self);
    if (self.empty()) return std::nullopt;
    return self.front();
}

// Rank is one more than the players ahead: those with a higher score, plus those with the same
// score who come earlier by time and round id. With 40 higher and 2 earlier it is 43.
std::int64_t rankOf(pqxx::transaction_base& w, const BoardKey& key, const BoardEntry& best) {
    const auto score = static_cast<std::int64_t>(best.score);
    return w.exec_prepared1("above", key.board, key.period, score)[0].as<std::int64_t>() +
           w.exec_prepared1("earlier", key.board, key.period, score, best.atMs, best.round)[0]
               .as<std::int64_t>() +
           1;
}

} // namespace

std::optional<std::int64_t> PgStorage::rankOfPlayer(const BoardKey& key, const std::string& player) {
    return withConnection<std::optional<std::int64_t>>(
        [&](pqxx::connection& c) -> std::optional<std::int64_t> {
            pqxx::read_transaction w(c);
            const std::optional<BoardEntry> self = theRow(w, key, player);
            if (!self) return std::nullopt;
            return rankOf(w, key, *self);
        });
}

// Returns the player's rank and fills `rows` with the neighbours; a player without a row on the
// board gets nullopt, and `rows` is left untouched.
std::optional<std::int64_t> PgStorage::around(const BoardKey& key, const std::string& player, int each,
                                              std::vector<BoardEntry>& rows) {
    return withConnection<std::optional<std::int64_t>>(
        [&](pqxx::connection& c) -> std::optional<std::int64_t> {
            // One statement, one round trip; the counts above come from the cache for the generation it
            // gives (a second round trip only when the board changed).
            pqxx::nontransaction w(c);
            std::optional<BoardEntry> me;
            std::int64_t earlier = 0, generation = 0;
            std::vector<BoardEntry> above, below;
            for (const pqxx::row& row :
                 w.exec_prepared("around", key.board, key.period, player, std::int64_t{each})) {
                BoardEntry e{0,
                             row[1].as<std::string>(),
                             row[2].as<std::string>(),
                             row[3].as<int>(),
                             row[4].as<std::uint32_t>(),
                             row[5].as<std::string>(),
                             row[6].as<std::int64_t>()};
                const int part = row[0].as<int>();
                // The first column sorts the rows: 0 is the player, 1 a row above, anything else a
                // row below. Only the player's own row is read for the two numbers that complete
                // the rank.
                if (part == 0) {
                    me = std::move(e);
                    earlier = row[7].as<std::int64_t>();
                    generation = row[8].as<std::int64_t>();
                } else {
                    (part == 1 ? above : below).push_back(std::move(e));
                }
            }
            if (!me) return std::nullopt;
            // The same sum as in rankOf, but the higher scores come from the kept table instead of
            // a query. The connection has no open query result by now, so countsAt may use `w` for
            // its own read.
            me->rank = countsAt(w, key, generation)->above(me->score) + earlier + 1;
            rows = BoardNeighbours::nearest(*me, std::move(above), std::move(below), each);
            return me->rank;
        });
}

// Works in the caller's transaction, as the connection cannot open a second. The table is shared
// and const, so a caller can go on reading it whatever the cache does with its own pointer.
std::shared_ptr<const ScoreCountCache::Table>
PgStorage::countsAt(pqxx::transaction_base& w, const BoardKey& key, std::int64_t generation) {
    if (std::shared_ptr<const ScoreCountCache::Table> kept = scoreCounts_.find(key, generation)) return kept;
    std::vector<std::pair<std::uint32_t, std::int64_t>> counts;
    for (const pqxx::row& row : w.exec_prepared("score_counts", key.board, key.period))
        counts.emplace_back(row[0].as<std::uint32_t>(), row[1].as<std::int64_t>());
    auto table = std::make_shared<const ScoreCountCache::Table>(std::move(counts));
    scoreCounts_.keep(key, generation, table);
    return table;
}

// The place a new round with this score would take: behind those with an equal score, because they
// were earlier. With 5 players at or above it, the answer is 6.
std::int64_t PgStorage::rankOfScore(const BoardKey& key, std::uint32_t score) {
    return withConnection<std::int64_t>([&](pqxx::connection& c) {
        pqxx::nontransaction w(c);
        // The counts are read after the generation: kept under it, they are never older than it says.
        const std::int64_t generation =
            w.exec_prepared1("generation", key.board, key.period)[0].as<std::int64_t>();
        return countsAt(w, key, generation)->atOrAbove(score) + 1;
    });
}

bool PgStorage::unlockAchievement(const std::string& player, const std::string& achievement,
                                  std::int64_t atMs) {
    return withConnection<bool>([&](pqxx::connection& c) {
        pqxx::work w(c);
        const pqxx::result r =
            w.exec_params("INSERT INTO achievements (player, achievement, at_ms) VALUES ($1, $2, $3) "
                          "ON CONFLICT (player, achievement) DO NOTHING",
                          player, achievement, atMs);
        w.commit();
        // One row was inserted only if the player did not have the achievement yet, so of two
        // requests racing to unlock it, one gets true.
        return r.affected_rows() > 0;
    });
}

std::vector<std::pair<std::string, std::int64_t>> PgStorage::achievements(const std::string& player) {
    return withConnection<std::vector<std::pair<std::string, std::int64_t>>>([&](pqxx::connection& c) {
        pqxx::read_transaction w(c);
        std::vector<std::pair<std::string, std::int64_t>> out;
        for (const pqxx::row& row : w.exec_params(
                 "SELECT achievement, at_ms FROM achievements WHERE player = $1 ORDER BY at_ms, achievement",
                 player))
            out.emplace_back(row[0].as<std::string>(), row[1].as<std::int64_t>());
        return out;
    });
}

// Takes the same path as other calls, so an idle connection that has died is dropped here as well:
// one false may be followed by true on the next call.
bool PgStorage::healthy() {
    try {
        return withConnection<bool>([](pqxx::connection& c) {
            pqxx::nontransaction w(c);
            return !w.exec("SELECT 1").empty();
        });
    } catch (const StorageUnavailable&) {
        return false;
    }
}
