#pragma once

// The statements both engines run, with $1… placeholders (SQLite reads them as named parameters).
namespace BoardQueries {

inline constexpr const char* UPSERT_BEST =
    "INSERT INTO bests (board, period, player, score, at_ms, round) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (board, period, player) DO UPDATE SET score = excluded.score, at_ms = excluded.at_ms, "
    "round = excluded.round WHERE excluded.score > bests.score";

inline constexpr const char* TOP =
    "SELECT b.player, p.name, p.tag, b.score, b.round, b.at_ms FROM bests b JOIN players p ON p.id = b.player "
    "WHERE b.board = $1 AND b.period = $2 ORDER BY b.score DESC, b.at_ms, b.round LIMIT $3 OFFSET $4";

inline constexpr const char* BEST_OF_PLAYER =
    "SELECT score, at_ms, round FROM bests WHERE board = $1 AND period = $2 AND player = $3";

// Rows ahead of a best: a higher score, or the same score from an earlier round.
inline constexpr const char* AHEAD_OF =
    "SELECT COUNT(*) FROM bests WHERE board = $1 AND period = $2 AND (score > $3 OR (score = $3 AND "
    "(at_ms < $4 OR (at_ms = $4 AND round < $5))))";

inline constexpr const char* AT_OR_ABOVE_SCORE =
    "SELECT COUNT(*) FROM bests WHERE board = $1 AND period = $2 AND score >= $3";

} // namespace BoardQueries
