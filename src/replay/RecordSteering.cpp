/*
 * Feeds a record's stored inputs to a ClassicMode: the setup before the start, one angle per
 * running frame, and the second-chance answer.
 */
#include "replay/RecordSteering.h"

#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/classic/ClassicMode.h"

void RecordSteering::prepareRound(ClassicMode& mode) const {
    mode.setNextRoundSeed(record_.seed);
    mode.setFirstPlay(record_.ballAtCentre);
    mode.setOpeningScore(record_.openingScore);
    mode.getBonusGenerator()->setCarriedOver(record_.bonusDelay, record_.maxBonuses);
    mode.setAngleBits(record_.startAngle);
}

bool RecordSteering::steerFrame(ClassicMode& mode) {
    // No turn is taken while the round is not running, which keeps the recorded turns paired with
    // running frames.
    if (!mode.isRunning()) return true;
    std::uint64_t angle = 0;
    if (!turns_.next(angle)) return false;
    mode.setAngleBits(angle);
    return true;
}

bool RecordSteering::answerSecondChance(ClassicMode& mode) const {
    if (!record_.secondChance) return false;
    mode.setAngleBits(record_.secondChance->angle);
    return record_.secondChance->accepted;
}
