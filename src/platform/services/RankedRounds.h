#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace pf {

// Rounds that services rank by playing them again: before a round the game asks for the seed a ticket
// gives (the answer is already here or there is none: play never waits for the network), and after the
// round it hands over the round's record, which the services send when they can.
class RankedRounds {
  public:
    virtual ~RankedRounds() = default;
    // A round of `level` may come soon: a ticket for it is asked for ahead, if none is at hand.
    virtual void prepareRound(unsigned level) = 0;
    // The seed of a ticket for `level` that is at hand, which the round about to start must use; none
    // (the round plays on a local seed and is not ranked) when no ticket came in time.
    virtual std::optional<std::uint64_t> takeRoundSeed(unsigned level) = 0;
    // The record of a round that has ended; kept and sent only if it is the ticketed round.
    virtual void roundRecorded(unsigned level, std::uint64_t seed,
                               const std::vector<std::uint8_t>& record) = 0;
};

} // namespace pf
