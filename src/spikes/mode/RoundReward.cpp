/*
 * Turns a round's played time into its coin payout.
 */
#include "spikes/mode/RoundReward.h"

#include "spikes/Config.h"

#include <cmath>

unsigned RoundReward::coinsFor(double playedSeconds) {
    const double periods = std::ceil((playedSeconds - PLAYED_TIME_TOLERANCE_SECONDS) / Config::GOLD_TIME);
    // Compared as a double first, because casting a negative count to unsigned is undefined.
    return periods < 1 ? 1 : static_cast<unsigned>(periods);
}
