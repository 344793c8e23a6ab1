/*
 * Holds a finished level and answers what applies at a given score. A script is looked up by its
 * exact score in a map, while a random schedule is found by scanning a list for a range that holds
 * the score. The lookups return pointers into this object's own containers, so a result must not
 * be used after the LevelTemplate is gone.
 */
#include "spikes/parser/LevelTemplate.h"

LevelTemplate::LevelTemplate(const Attributes& attributes, std::vector<BallTemplate> balls,
                             std::map<unsigned, HitTemplate> hits, bool hitsHere,
                             std::vector<RandomBonusesTemplate> rBonuses,
                             std::vector<RandomSpikesTemplate> rSpikes, std::vector<unsigned> stuffThemes,
                             std::vector<unsigned> stuffBalls)
    : attributes_(attributes), balls_(std::move(balls)), hits_(std::move(hits)), hitsHere_(hitsHere),
      rBonuses_(std::move(rBonuses)), rSpikes_(std::move(rSpikes)), stuffThemes_(std::move(stuffThemes)),
      stuffBalls_(std::move(stuffBalls)) {}

const HitTemplate* LevelTemplate::getHit(unsigned score) const {
    const auto found = hits_.find(score);
    return found == hits_.end() ? nullptr : &found->second;
}

// Ranges may overlap: the first one in file order wins.
const RandomSpikesTemplate* LevelTemplate::getRSpikes(unsigned score) const {
    for (const RandomSpikesTemplate& schedule : rSpikes_) {
        if (schedule.containsScore(score)) return &schedule;
    }
    return nullptr;
}

const RandomBonusesTemplate* LevelTemplate::getRBonuses(unsigned score) const {
    // Scanned as in getRSpikes(): where ranges overlap, the earlier schedule hides the later one.
    for (const RandomBonusesTemplate& schedule : rBonuses_) {
        if (schedule.containsScore(score)) return &schedule;
    }
    return nullptr;
}
