#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything that decides one round, and what came of it: enough to play the round again frame by frame
// and to check that it ends the same. Angles are the bits of the figure's double angle; the turns are a
// stream of per-frame changes, each the exclusive or of a frame's angle bits with the last frame's, as a
// variable-length number (a still frame is one byte).
struct ReplayRecord {
    // The answer given when the round offered a second chance.
    struct SecondChance {
        std::uint32_t frame = 0;
        bool accepted = false;
        std::uint64_t angle = 0;
        bool operator==(const SecondChance&) const = default;
    };

    std::string gameVersion;
    std::uint32_t level = 0;
    std::uint32_t fps = 0;
    std::uint64_t seed = 0;
    std::uint64_t startAngle = 0;
    bool ballAtCentre = true;
    std::uint32_t openingScore = 0;
    std::uint32_t bonusDelay = 0;
    std::uint32_t maxBonuses = 1;
    std::optional<SecondChance> secondChance;
    std::uint32_t score = 0;
    std::uint32_t frames = 0;
    std::uint32_t reward = 0;
    std::vector<std::uint8_t> turns;

    bool operator==(const ReplayRecord&) const = default;

    // Appends one frame's turn to the stream; allocates nothing while the stream's capacity lasts.
    void appendTurn(std::uint64_t turn);
};

// Walks a record's turn stream one frame at a time.
class TurnReader {
  public:
    explicit TurnReader(const std::vector<std::uint8_t>& turns) : turns_(turns) {}
    // The next frame's turn; false at the end of the stream or on a number cut short.
    bool next(std::uint64_t& turn);
    bool atEnd() const { return pos_ >= turns_.size(); }

  private:
    const std::vector<std::uint8_t>& turns_;
    std::size_t pos_ = 0;
};
