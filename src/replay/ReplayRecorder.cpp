/*
 * Fills one ReplayRecord from the round's callbacks and passes it on when the round ends.
 * roundStarted resets the record and sets recording_, which the later callbacks check, so a call
 * outside a round changes nothing. Each frame is coded against the angle of the one before it.
 */
#include "replay/ReplayRecorder.h"

#include "app/Constants.h"
#include "spikes/mode/RoundReward.h"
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
    // 18,000 frames at 20 bytes each make 360,000 bytes.
    record_.turns.reserve(RESERVED_TURN_BYTES);
    turns_.start(start.angle);
    recording_ = true;
}

void ReplayRecorder::frameTurned(std::uint64_t turn) {
    // The round reports the turn as the bits that changed; the stream keeps the angle itself.
    if (recording_) turns_.write(turns_.last() ^ turn, record_.turns);
}

void ReplayRecorder::secondChance(std::uint32_t frame, bool accepted, std::uint64_t angle) {
    if (!recording_) return;
    record_.secondChance = ReplayRecord::SecondChance{frame, accepted, angle};
    // Later frames are coded against this angle, so a reader has to switch to it at the same
    // frame.
    turns_.start(angle);
}

void ReplayRecorder::roundEnded(unsigned score, std::uint32_t frames, double playedTime) {
    if (!recording_) return;
    recording_ = false;
    record_.score = score;
    record_.frames = frames;
    record_.reward = RoundReward::coinsFor(playedTime);
    // The callback gets a reference to record_, which the next roundStarted overwrites.
    if (finished_) finished_(record_);
}
