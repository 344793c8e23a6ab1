#include "StartStates.h"

#include "spikes/parser/LevelTemplate.h"

#include <algorithm>

namespace {

// What a round of a fresh launch starts from: no score, no bonus chance to skip, one bonus at a time.
constexpr std::uint32_t FRESH_SCORE = 0;
constexpr std::uint32_t FRESH_DELAY = 0;
constexpr std::uint32_t FRESH_MAX_BONUSES = 1;

} // namespace

StartStates::StartStates(const std::vector<LevelTemplate>& levels) {
    for (const LevelTemplate& level : levels) {
        Carried& carried = byLevel_[level.getId()];
        carried.lastScore = level.getCount();
        for (const RandomBonusesTemplate& schedule : level.getRBonusesList()) {
            carried.maxima.insert(schedule.getMax());
            for (const RandomBonusTemplate& kind : schedule.getBonuses())
                carried.largestDelay = std::max(carried.largestDelay, kind.getDelay());
        }
        // A scripted bonus sets its own delay when it is taken or expires.
        for (const auto& [score, hit] : level.getHits()) {
            (void)score;
            for (const BonusTemplate& bonus : hit.getBonuses())
                carried.largestDelay = std::max(carried.largestDelay, bonus.getDelay());
        }
    }
}

bool StartStates::allows(const ReplayRecord& r) const {
    // The ball starts at the centre or at its resting place below it: the record can say nothing else.
    if (r.openingScore == FRESH_SCORE && r.bonusDelay == FRESH_DELAY && r.maxBonuses == FRESH_MAX_BONUSES)
        return true;
    const auto level = byLevel_.find(r.level);
    if (level == byLevel_.end()) return false;
    const Carried& carried = level->second;
    return (carried.lastScore == 0 || r.openingScore <= carried.lastScore) &&
           r.bonusDelay <= carried.largestDelay &&
           (r.maxBonuses == FRESH_MAX_BONUSES || carried.maxima.contains(r.maxBonuses));
}
