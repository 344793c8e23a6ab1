#pragma once
#include "platform/services/OnlineBoards.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// One answer of GET /v1/boards/{level}, read strictly: an object of at most a few levels, its "entries" a
// list of at most MAX_ROWS rows with rising ranks, each with a whole rank, a printable UTF-8 name of
// sensible length, a score that fits the game's, a round id of hex digits and a date. Anything else is
// refused as a whole, so a board never shows half of a broken answer.
class BoardAnswer {
  public:
    static constexpr std::size_t MAX_ROWS = 100;
    static constexpr std::size_t MAX_NAME_BYTES = 96;
    static constexpr std::size_t MAX_ROUND_ID = 64;
    static constexpr std::size_t MAX_DEPTH = 4;

    std::vector<OnlineBoards::Row> rows;
    // The asking player's rank (answers of around=me), none when the player has no round on the board.
    std::optional<std::int64_t> playerRank;

    // False, with the reason, when `body` is not such an answer.
    static bool parse(const std::string& body, BoardAnswer& answer, std::string& why);
    // A round id that may go into an address as it is.
    static bool isRoundId(const std::string& id);
};

} // namespace pf
