/*
 * Fills one record over a round: the start writes its conditions, each frame adds a turn, and the
 * end writes the outcome and passes the record to the callback. Turns, second chances and ends
 * that come while no round is being recorded are ignored.
 */
#include "app/ReplayRecorder.h"

#include "app/Constants.h"
#include "app/Simulator.h"
#include "spikes/parser/LevelTemplate.h"

void ReplayRecorder::roundStarted(const LevelTemplate& level, const Start& start) {
    record_.ballAtCentre = start.ballAtCentre;
    record_.openingScore = start.openingScore;
    record_.bonusDelay = start.bonusDelay;
    record_.maxBonuses = start.maxBonuses;
    record_.gameVersion = BRIMVEX_VERSION;
    record_.level = level.getId();
    record_.fps = Constants::FPS;
    record_.seed = start.seed;
    record_.startAngle = start.angle;
    record_.secondChance.reset();
    record_.score = record_.frames = record_.reward = 0;
    record_.turns.clear();
    // Clearing keeps the capacity, so later rounds reuse the buffer.
    record_.turns.reserve(RESERVED_TURN_BYTES);
    recording_ = true;
}

void ReplayRecorder::frameTurned(std::uint64_t turn) {
    if (recording_) record_.appendTurn(turn);
}

void ReplayRecorder::secondChance(std::uint32_t frame, bool accepted, std::uint64_t angle) {
    if (recording_) record_.secondChance = ReplayRecord::SecondChance{frame, accepted, angle};
}

void ReplayRecorder::roundEnded(unsigned score, std::uint32_t frames, double playedTime) {
    if (!recording_) return;
    // Lowered before the callback runs, so a second end changes nothing.
    recording_ = false;
    record_.score = score;
    record_.frames = frames;
    record_.reward = Simulator::rewardFor(playedTime);
    if (finished_) finished_(record_);
}
