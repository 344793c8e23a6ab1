#pragma once
#include "replay/ReplayRecord.h"
#include <optional>
#include <utility>

#include <cstdint>

class ClassicMode;

// Steers a round from a record: before it starts, the record's seed, carried-over state and starting angle;
// before each frame, the frame's angle; when the second chance is offered, the recorded answer with the
// angle play went on from. Whatever plays a record again (the game's own playback, `replay --check`, a
// server verifying a score) steers the round through this one class, so that they cannot drift apart.
class RecordSteering {
  public:
    // Frames a round may run past its recorded end before it counts as not playing back the same.
    static constexpr std::uint32_t OVERRUN_FRAMES = 600;

    // `record` must outlive the steering.
    explicit RecordSteering(const ReplayRecord& record) : record_(record), turns_(record) {}

    // Before the round starts.
    void prepareRound(ClassicMode& mode) const;
    // Before each frame of a running round: the recorded angle. False when the round runs on past the
    // record's last turn (a record of another game version); a round not running is left alone (true).
    bool steerFrame(ClassicMode& mode);
    // The recorded answer to the second chance (none recorded: no), and the angle the figure had then.
    bool answerSecondChance(ClassicMode& mode) const;

    // The round has run so far past the record's end that it cannot end as recorded.
    static bool overran(const ReplayRecord& record, std::uint32_t roundFrames) {
        return roundFrames > record.frames + OVERRUN_FRAMES;
    }
    // Two records of one round end alike: the same score, frames and reward, and the same answer to the
    // second chance at the same frame (or neither offered one).
    static bool endAlike(const ReplayRecord& played, const ReplayRecord& recorded) {
        const auto chanceOf = [](const ReplayRecord& r) {
            return r.secondChance
                       ? std::optional<std::pair<std::uint32_t, bool>>(
                             std::pair<std::uint32_t, bool>(r.secondChance->frame, r.secondChance->accepted))
                       : std::nullopt;
        };
        return played.score == recorded.score && played.frames == recorded.frames &&
               played.reward == recorded.reward && chanceOf(played) == chanceOf(recorded);
    }

  private:
    const ReplayRecord& record_;
    TurnReader turns_;
};
