#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything that decides one round, and what came of it: enough to play the round again frame by frame
// and to check that it ends the same. Angles are the bits of the figure's double angle; `turns` holds the
// angle of each frame, coded by TurnWriter.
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
};

// Codes each frame's angle against a prediction: the last frame's angle turned by a whole number of the
// game controller's turn steps (a drag, the keys turn by whole steps), as the game computes it. A frame is
// that number of steps and the bits by which the angle differs from the prediction, usually none: a still
// frame costs one byte, a steady drag one or two. Any angle at all is coded exactly, others only cost more.
class TurnWriter {
  public:
    // The game controller's turn step: π/400 radians per point of finger travel, in sixteenths of a point.
    static constexpr double TURN_STEP = 0.007853981633974483 / 16;
    // The worst a frame can cost: a number of steps and a difference of all 64 bits.
    static constexpr std::size_t MAX_FRAME_BYTES = 20;

    // The angle the next frame is coded against: the round's start, or where play resumed.
    void start(std::uint64_t angle) { last_ = angle; }
    // Appends one frame's angle; allocates nothing while `out` has room.
    void write(std::uint64_t angle, std::vector<std::uint8_t>& out);
    std::uint64_t last() const { return last_; }

    // The angle `steps` turn steps from `from`, reduced to [-π, π] the way the display list keeps angles.
    static std::uint64_t predict(std::uint64_t from, std::int64_t steps);

  private:
    std::uint64_t last_ = 0;
};

// Reads a record's angles back one frame at a time, from its start angle, and from the second chance's
// angle once play resumed there.
class TurnReader {
  public:
    explicit TurnReader(const ReplayRecord& record);
    // The next frame's angle; false at the end of the stream or on a number cut short.
    bool next(std::uint64_t& angle);
    bool atEnd() const { return pos_ >= turns_.size(); }

  private:
    bool varint(std::uint64_t& value);

    const std::vector<std::uint8_t>& turns_;
    std::optional<ReplayRecord::SecondChance> resume_;
    std::uint64_t last_;
    std::uint32_t read_ = 0;
    std::size_t pos_ = 0;
};
