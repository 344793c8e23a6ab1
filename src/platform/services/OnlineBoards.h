#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// The server's boards as the game's screens see them: what was last answered for a level and a period,
// kept while the server cannot be reached, and the record of any round on them. Everything is asked for
// and answered between frames; nothing here waits for the network.
class OnlineBoards {
  public:
    enum class Period { AllTime, ThisWeek, Today };

    struct Row {
        std::int64_t rank = 0;
        std::string name;
        std::uint32_t score = 0;
        // The round's id on the server, for its record.
        std::string round;
        // The day it was played, "YYYY-MM-DD" (UTC).
        std::string date;
        bool mine = false;
    };

    struct View {
        // The top rows, then the rows around the player's own, by rank, no rank twice.
        std::vector<Row> rows;
        // The player's rank on this board; none when the player has no round on it.
        std::optional<std::int64_t> playerRank;
        // Rows have come from the server at least once.
        bool answered = false;
        // The last try failed (no answer, or one that made no sense): the rows are the last ones had.
        bool offline = false;
        bool loading = false;
    };

    // The record of a round, or none with the reason.
    using RecordDone = std::function<void(std::optional<std::vector<std::uint8_t>> record, std::string why)>;

    virtual ~OnlineBoards() = default;
    // Asks the server for the board again; the view changes once it has answered. A board not read yet in
    // this run first takes up the rows an earlier run kept, if any.
    virtual void refresh(unsigned level, Period period) = 0;
    virtual const View& view(unsigned level, Period period) const = 0;
    // Called on the game's thread whenever a view has changed.
    virtual void setListener(std::function<void()> changed) = 0;
    virtual void fetchRecord(const std::string& round, RecordDone done) = 0;
};

} // namespace pf
