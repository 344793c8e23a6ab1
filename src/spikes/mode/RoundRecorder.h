#pragma once
#include <cstdint>

class LevelTemplate;

// Told of everything that decides a round's course, so that the round can be played again from it: its
// start (see Start), the figure's turn in each of its frames, the answer to the second chance and the
// outcome. Angles are the bits of the figure's double angle, so a replay sets them exactly; a frame's turn
// is the exclusive or of its angle's bits with the last frame's (zero for a frame without a turn).
class RoundRecorder {
  public:
    virtual ~RoundRecorder() = default;
    // What a round starts from besides its level.
    struct Start {
        std::uint64_t seed = 0;
        std::uint64_t angle = 0;
        bool ballAtCentre = true;
        // The score the panel still shows from the round before: the opening spikes are chosen by it.
        unsigned openingScore = 0;
        // The bonus delay and maximum the last round left (they carry over).
        unsigned bonusDelay = 0;
        unsigned maxBonuses = 1;
    };
    virtual void roundStarted(const LevelTemplate& level, const Start& start) = 0;
    // Called at the start of each of the round's frames with the turn made since the last one.
    virtual void frameTurned(std::uint64_t turn) = 0;
    // `frame` counts the round's frames played so far; `angle` is the figure's when play resumes.
    virtual void secondChance(std::uint32_t frame, bool accepted, std::uint64_t angle) = 0;
    virtual void roundEnded(unsigned score, std::uint32_t frames, double playedTime) = 0;
    // The player ended the round from the pause card, with balls still in play: its frames end before the
    // round does, so nothing can play it to its end again.
    virtual void roundLeft() = 0;
};
