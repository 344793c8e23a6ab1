#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a record's round ended when the game played it again.
struct ReplayOutcome {
    std::uint32_t score = 0;
    std::uint32_t frames = 0;
    std::uint32_t reward = 0;
    // The answer the round was given at its second chance, when it offered one.
    std::optional<bool> secondChanceAccepted;
    std::uint32_t secondChanceFrame = 0;
};

// Plays a round's record again and tells how it ended. Called from the verification threads, several at a
// time.
class RoundVerifier {
  public:
    virtual ~RoundVerifier() = default;
    // The outcome, or nothing with the reason in `error` when the round could not be played at all.
    virtual std::optional<ReplayOutcome> replay(const std::vector<std::uint8_t>& bvr, std::string& error) = 0;
};
