#include "Schema.h"

const std::vector<Schema::Step>& Schema::steps() {
    static const std::vector<Step> all = {
        {1,
         {
             "CREATE TABLE players (id TEXT PRIMARY KEY, secret_hash BYTEA NOT NULL UNIQUE, "
             "name TEXT NOT NULL DEFAULT '', tag INTEGER NOT NULL DEFAULT 0, created_ms BIGINT NOT NULL)",
             "CREATE UNIQUE INDEX players_name_tag ON players (name, tag) WHERE tag > 0",
             // A round's id is its record's hash: the same record is one round however often it is sent.
             "CREATE TABLE rounds (id TEXT PRIMARY KEY, player TEXT NOT NULL, ticket TEXT NOT NULL UNIQUE, "
             "level INTEGER NOT NULL, daily TEXT NOT NULL, seed TEXT NOT NULL, score INTEGER NOT NULL, "
             "frames INTEGER NOT NULL, at_ms BIGINT NOT NULL, record BYTEA NOT NULL)",
             // A player's best on each board and period; ties rank the earlier round first.
             "CREATE TABLE bests (board TEXT NOT NULL, period TEXT NOT NULL, player TEXT NOT NULL, "
             "score INTEGER NOT NULL, at_ms BIGINT NOT NULL, round TEXT NOT NULL, "
             "PRIMARY KEY (board, period, player))",
             "CREATE INDEX bests_rank ON bests (board, period, score DESC, at_ms, round)",
             "CREATE TABLE achievements (player TEXT NOT NULL, achievement TEXT NOT NULL, at_ms BIGINT NOT "
             "NULL, "
             "PRIMARY KEY (player, achievement))",
         }},
        {2,
         {
             // How many bests each score holds on a board and period: the rank of a score is a sum over the
             // distinct scores above it, however many entries the board has.
             "CREATE TABLE score_counts (board TEXT NOT NULL, period TEXT NOT NULL, score INTEGER NOT NULL, "
             "n BIGINT NOT NULL, PRIMARY KEY (board, period, score))",
             "INSERT INTO score_counts (board, period, score, n) SELECT board, period, score, COUNT(*) FROM "
             "bests "
             "GROUP BY board, period, score",
         }},
        {3,
         {
             // Counts the changes of each board and period (a best that moved, a name shown on it): a
             // process keeps the top of a board only as long as its generation here is the one it read.
             "CREATE TABLE board_generations (board TEXT NOT NULL, period TEXT NOT NULL, "
             "generation BIGINT NOT NULL, PRIMARY KEY (board, period))",
         }},
    };
    return all;
}

int Schema::latest() {
    return steps().back().version;
}
