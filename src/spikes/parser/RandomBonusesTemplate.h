#pragma once
#include "spikes/parser/RandomBonusTemplate.h"

#include <utility>
#include <vector>

// A random bonus schedule: the bonus kinds offered for a range of scores.
class RandomBonusesTemplate {
  public:
    RandomBonusesTemplate() = default;
    // maxScore 0 means the range has no upper bound.
    RandomBonusesTemplate(std::vector<RandomBonusTemplate> bonuses, unsigned max, unsigned minScore,
                          unsigned maxScore)
        : bonuses_(std::move(bonuses)), max_(max), minScore_(minScore), maxScore_(maxScore) {}

    // Most bonuses present at once.
    unsigned getMax() const { return max_; }
    unsigned getMinScore() const { return minScore_; }
    unsigned getMaxScore() const { return maxScore_; }
    bool isNoMaxScoreLimit() const { return maxScore_ == 0; }
    // True when score lies in [minScore, maxScore], or at or above minScore for an open range.
    bool containsScore(unsigned score) const;
    const std::vector<RandomBonusTemplate>& getBonuses() const { return bonuses_; }

    // Draws one kind by weight (Utils' shared generator), or nullptr: when the weights add up to less
    // than 1, the remainder is the chance of no bonus. The pointer stays valid as long as this schedule.
    const RandomBonusTemplate* getRandomizedBonus() const;

  private:
    std::vector<RandomBonusTemplate> bonuses_;
    unsigned max_ = 0;
    unsigned minScore_ = 0;
    unsigned maxScore_ = 0;
};
