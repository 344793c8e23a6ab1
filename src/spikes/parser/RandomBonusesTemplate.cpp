#include "spikes/parser/RandomBonusesTemplate.h"

#include "spikes/Utils.h"

#include <algorithm>

bool RandomBonusesTemplate::containsScore(unsigned score) const {
    return minScore_ <= score && (maxScore_ == 0 || score <= maxScore_);
}

const RandomBonusTemplate* RandomBonusesTemplate::getRandomizedBonus() const {
    double sum = 0;
    for (const RandomBonusTemplate& bonus : bonuses_)
        sum += bonus.getProbability();
    // Drawing from at least [0, 1) is what turns weights below a total of 1 into absolute chances.
    const double r = Utils::getRandomNumber(0, std::max(sum, 1.0));
    double running = 0;
    for (const RandomBonusTemplate& bonus : bonuses_) {
        running += bonus.getProbability();
        if (running >= r) return &bonus;
    }
    return nullptr;
}
