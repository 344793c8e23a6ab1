#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace pf {

// Today's challenge of online services: one level and one seed for every player, for one UTC day, with a
// board of its own. Everything is already here or not at all: nothing waits for the network.
class DailyChallenge {
  public:
    struct Day {
        std::string date; // "2027-01-03", UTC
        unsigned level = 0;
        std::uint64_t seed = 0;
    };

    virtual ~DailyChallenge() = default;
    // The challenge of the current UTC day; none before the server has said it, and none from the moment
    // the day has passed until the next day's is known.
    virtual std::optional<Day> today() const = 0;
    // The player's rank on today's board; none while the player has no round on it (or it is not known).
    virtual std::optional<unsigned> rank() const = 0;
    // The round about to start is today's challenge: the seed it must be played on. With a ticket at
    // hand the round is ranked on the daily board; without one it still plays the day's seed, unranked.
    virtual std::optional<std::uint64_t> takeRoundSeed() = 0;
    // Moves whenever the day, its rank or the tickets' state changes.
    virtual unsigned long changeCount() const = 0;
};

} // namespace pf
