#pragma once

// The statements both engines run, with $1… placeholders (SQLite reads them as named parameters).
namespace BoardQueries {

inline constexpr const char* UPSERT_BEST =
    "INSERT INTO bests (board, period, player, score, at_ms, round) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (board, period, player) DO UPDATE SET score = excluded.score, at_ms = excluded.at_ms, "
    "round = excluded.round WHERE excluded.score > bests.score";

inline constexpr const char* TOP =
    "SELECT b.player, p.name, p.tag, b.score, b.round, b.at_ms FROM bests b JOIN players p ON p.id = "
    "b.player "
    "WHERE b.board = $1 AND b.period = $2 ORDER BY b.score DESC, b.at_ms, b.round LIMIT $3 OFFSET $4";

inline constexpr const char* SCORE_OF_PLAYER =
    "SELECT score FROM bests WHERE board = $1 AND period = $2 AND player = $3";

// Keeps score_counts in step with a best that came (`$4` the new score) or moved (from `$5`).
inline constexpr const char* COUNT_SCORE =
    "INSERT INTO score_counts (board, period, score, n) VALUES ($1, $2, $3, 1) "
    "ON CONFLICT (board, period, score) DO UPDATE SET n = score_counts.n + 1";
inline constexpr const char* UNCOUNT_SCORE =
    "UPDATE score_counts SET n = n - 1 WHERE board = $1 AND period = $2 AND score = $3";

// Every change to what a board shows bumps its generation, in the transaction that makes the change.
inline constexpr const char* BUMP_GENERATION =
    "INSERT INTO board_generations (board, period, generation) VALUES ($1, $2, 1) "
    "ON CONFLICT (board, period) DO UPDATE SET generation = board_generations.generation + 1";
// A player's new name shows on every board the player has a best on.
inline constexpr const char* BUMP_GENERATIONS_OF_PLAYER =
    "UPDATE board_generations SET generation = generation + 1 WHERE EXISTS (SELECT 1 FROM bests b WHERE "
    "b.player = $1 AND b.board = board_generations.board AND b.period = board_generations.period)";
// 0 for a board that never changed.
inline constexpr const char* GENERATION =
    "SELECT COALESCE((SELECT generation FROM board_generations WHERE board = $1 AND period = $2), 0)";

// Entries with a higher score, summed over the distinct scores.
inline constexpr const char* ABOVE_SCORE =
    "SELECT COALESCE(SUM(n), 0) FROM score_counts WHERE board = $1 AND period = $2 AND score > $3";
// Entries of the same score from an earlier round: a range of the board's index.
inline constexpr const char* EARLIER_SAME_SCORE = "SELECT COUNT(*) FROM bests WHERE board = $1 AND period = "
                                                  "$2 AND score = $3 AND (at_ms, round) < ($4, $5)";

// A player's row, the earlier rounds of the same score (a range of the board's index) and the board's
// generation, which the counts of the scores above are kept under.
inline constexpr const char* ROW_TIES_AND_GENERATION =
    "SELECT b.player, p.name, p.tag, b.score, b.round, b.at_ms, (SELECT COUNT(*) FROM bests e WHERE "
    "e.board = $1 AND e.period = $2 AND e.score = b.score AND (e.at_ms, e.round) < (b.at_ms, b.round)), "
    "COALESCE((SELECT generation FROM board_generations WHERE board = $1 AND period = $2), 0) FROM bests b "
    "JOIN players p ON p.id = b.player WHERE b.board = $1 AND b.period = $2 AND b.player = $3";
inline constexpr const char* SCORE_COUNTS =
    "SELECT score, n FROM score_counts WHERE board = $1 AND period = $2 AND n > 0";

// The neighbours of the best ($3 score, $4 time, $5 round) above (marked 1) and below (marked 2), in one
// statement. Each side is read from two ranges of the board's index that start at that best (the same
// score, then the next scores), in the index's own order, never by an offset, which walks every row
// before it. Each range gives up to $6 rows; the caller keeps the nearest.
#define BOARD_NEIGHBOURS(part, where, order)                                                                 \
    "SELECT " part ", n.player, p.name, p.tag, n.score, n.round, n.at_ms FROM (SELECT b.player, b.score, "   \
    "b.round, b.at_ms FROM bests b WHERE b.board = $1 AND b.period = $2 AND " where " ORDER BY " order       \
    " LIMIT $6) n JOIN players p ON p.id = n.player "
inline constexpr const char*
    NEIGHBOURS =
        BOARD_NEIGHBOURS("1", "b.score = $3 AND (b.at_ms, b.round) < ($4, $5)", "b.at_ms DESC, b.round DESC") "UNION ALL " BOARD_NEIGHBOURS(
            "1", "b.score > $3",
            "b.score, b.at_ms DESC, b.round DESC") "UNION ALL " BOARD_NEIGHBOURS("2",
                                                                                 "b.score = $3 AND (b.at_ms, "
                                                                                 "b.round) > ($4, $5)",
                                                                                 "b.at_ms, b.round") "UNION "
                                                                                                     "ALL"
                                                                                                     " " BOARD_NEIGHBOURS(
                                                                                                         "2",
                                                                                                         "b."
                                                                                                         "sco"
                                                                                                         "re "
                                                                                                         "< "
                                                                                                         "$3",
                                                                                                         "b."
                                                                                                         "sco"
                                                                                                         "re "
                                                                                                         "DES"
                                                                                                         "C, "
                                                                                                         "b."
                                                                                                         "at_"
                                                                                                         "ms,"
                                                                                                         " b."
                                                                                                         "rou"
                                                                                                         "n"
                                                                                                         "d");
#undef BOARD_NEIGHBOURS

// Both of the above in one statement, for an engine a round trip away: the player's row, its ties and
// the generation (marked 0), then the neighbours as NEIGHBOURS gives them, each range a lateral index scan
// from the player's row. The names are looked up row by row (lateral, kept apart by OFFSET 0): a plan
// made once for any limit would otherwise join them by reading every player.
#define NEIGHBOURS_OF_ME(part, where, order)                                                                 \
    "SELECT " part ", n.player, p.name, p.tag, n.score, n.round, n.at_ms, 0, 0 FROM me CROSS JOIN LATERAL "  \
    "(SELECT b.player, b.score, b.round, b.at_ms FROM bests b WHERE b.board = $1 AND b.period = $2 "         \
    "AND " where " ORDER BY " order                                                                          \
    " LIMIT $4) n CROSS JOIN LATERAL (SELECT name, tag FROM players WHERE id = n.player OFFSET 0) p "
// clang-format off
inline constexpr const char* AROUND_IN_ONE =
    "WITH me AS (SELECT player, score, round, at_ms FROM bests WHERE board = $1 AND period = $2 AND player = "
    "$3) SELECT 0, me.player, p.name, p.tag, me.score, me.round, me.at_ms, (SELECT COUNT(*) FROM bests e "
    "WHERE e.board = $1 AND e.period = $2 AND e.score = me.score AND (e.at_ms, e.round) < (me.at_ms, "
    "me.round)), COALESCE((SELECT generation FROM board_generations WHERE board = $1 AND period = $2), 0) "
    "FROM me JOIN players p ON p.id = me.player "
    "UNION ALL " NEIGHBOURS_OF_ME("1", "b.score = me.score AND (b.at_ms, b.round) < (me.at_ms, me.round)",
                                  "b.at_ms DESC, b.round DESC")
    "UNION ALL " NEIGHBOURS_OF_ME("1", "b.score > me.score", "b.score, b.at_ms DESC, b.round DESC")
    "UNION ALL " NEIGHBOURS_OF_ME("2", "b.score = me.score AND (b.at_ms, b.round) > (me.at_ms, me.round)",
                                  "b.at_ms, b.round")
    "UNION ALL " NEIGHBOURS_OF_ME("2", "b.score < me.score", "b.score DESC, b.at_ms, b.round");
// clang-format on
#undef NEIGHBOURS_OF_ME

#define BOARD_ROW                                                                                            \
    "SELECT b.player, p.name, p.tag, b.score, b.round, b.at_ms FROM bests b JOIN players p ON p.id = "       \
    "b.player "
inline constexpr const char* THE_ROW = BOARD_ROW "WHERE b.board = $1 AND b.period = $2 AND b.player = $3";
#undef BOARD_ROW

} // namespace BoardQueries
