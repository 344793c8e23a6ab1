/*
 * Opens a server's database directly and copies its rounds and a board's all-time bests into maps
 * for the tests. The prefix of the database name picks the reader; both run the same two queries
 * and report failure through the error text.
 */
#include "StoredRounds.h"

#include <pqxx/pqxx>
#include <sqlite3.h>

namespace {

const char* ROUNDS = "SELECT id, player, score FROM rounds";
// PostgreSQL takes $1 as its first parameter; SQLite takes it as a named one that gets index 1, so
// one text serves both.
const char* BESTS = "SELECT player, score FROM bests WHERE board = $1 AND period = 'all'";

void readSqlite(const std::string& path, const std::string& board, StoredRounds& out) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        out.error = "cannot open " + path;
        // SQLite may hand out a handle even when opening fails, and it must still be closed.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, ROUNDS, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.playerOfRound[id] = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        out.scoreOfRound[id] = static_cast<std::uint32_t>(sqlite3_column_int64(s, 2));
    }
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, BESTS, -1, &s, nullptr);
    sqlite3_bind_text(s, 1, board.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.bestOfPlayer[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
            static_cast<std::uint32_t>(sqlite3_column_int64(s, 1));
    sqlite3_finalize(s);
    sqlite3_close(db);
}

void readPostgres(const std::string& url, const std::string& board, StoredRounds& out) {
    try {
        pqxx::connection c(url);
        pqxx::read_transaction w(c);
        for (const pqxx::row& r : w.exec(ROUNDS)) {
            out.playerOfRound[r[0].as<std::string>()] = r[1].as<std::string>();
            out.scoreOfRound[r[0].as<std::string>()] = r[2].as<std::uint32_t>();
        }
        for (const pqxx::row& r : w.exec_params(BESTS, board))
            out.bestOfPlayer[r[0].as<std::string>()] = r[1].as<std::uint32_t>();
    } catch (const std::exception& e) {
        // Rows copied before the failure stay in the maps, so check the error first.
        out.error = e.what();
    }
}

} // namespace

StoredRounds StoredRounds::read(const std::string& db, const std::string& board) {
    StoredRounds out;
    // The seven characters of the prefix are cut off: "sqlite:/tmp/x/db" opens "/tmp/x/db".
    if (db.rfind("sqlite:", 0) == 0)
        readSqlite(db.substr(7), board, out);
    else
        readPostgres(db, board, out);
    return out;
}
