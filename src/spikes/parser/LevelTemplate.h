#pragma once
#include "spikes/parser/BallTemplate.h"
#include "spikes/parser/HitTemplate.h"
#include "spikes/parser/RandomBonusesTemplate.h"
#include "spikes/parser/RandomSpikesTemplate.h"

#include <map>
#include <vector>

// Everything that makes one level differ from another. Built once by ConfigParser and shared read-only.
class LevelTemplate {
  public:
    // The level element's own attributes.
    struct Attributes {
        unsigned id = 0;
        unsigned mode = 0;
        // 0 regular polygon, 1 star, 2 custom outline.
        unsigned type = 0;
        // Sides of a polygon, points of a star, or the custom outline's number.
        unsigned form = 0;
        // Score at which the round ends by itself; 0 means no limit.
        unsigned count = 0;
        // Random schedules when true, scripted hits when false.
        bool random = false;
        unsigned lvlCost = 0;
        unsigned ballCost = 0;
        unsigned themeCost = 0;
    };

    LevelTemplate() = default;
    // hits are only used by a scripted level, rBonuses and rSpikes only by a random one.
    LevelTemplate(const Attributes& attributes, std::vector<BallTemplate> balls,
                  std::map<unsigned, HitTemplate> hits, bool hitsHere,
                  std::vector<RandomBonusesTemplate> rBonuses, std::vector<RandomSpikesTemplate> rSpikes,
                  std::vector<unsigned> stuffThemes, std::vector<unsigned> stuffBalls);

    unsigned getId() const { return attributes_.id; }
    unsigned getMode() const { return attributes_.mode; }
    unsigned getType() const { return attributes_.type; }
    unsigned getForm() const { return attributes_.form; }
    unsigned getCount() const { return attributes_.count; }
    bool isRandom() const { return attributes_.random; }
    bool isUnlimited() const { return attributes_.count == 0; }
    unsigned getLevelCost() const { return attributes_.lvlCost; }
    unsigned getThemeCost() const { return attributes_.themeCost; }
    unsigned getBallCost() const { return attributes_.ballCost; }
    // Background and ball-skin ids in file order; the first of each is the level's free item.
    const std::vector<unsigned>& getStuffThemes() const { return stuffThemes_; }
    const std::vector<unsigned>& getStuffBalls() const { return stuffBalls_; }

    bool hasBalls() const { return !balls_.empty(); }
    const std::vector<BallTemplate>& getBalls() const { return balls_; }

    // True for a scripted level with at least one hit script.
    bool hasHits() const { return hitsHere_; }
    // The script for exactly this score, or nullptr.
    const HitTemplate* getHit(unsigned score) const;
    const std::map<unsigned, HitTemplate>& getHits() const { return hits_; }

    bool hasRSpikes() const { return !rSpikes_.empty(); }
    // The first spike schedule in file order whose range holds the score, or nullptr.
    const RandomSpikesTemplate* getRSpikes(unsigned score) const;
    const std::vector<RandomSpikesTemplate>& getRSpikesList() const { return rSpikes_; }

    bool hasRBonuses() const { return !rBonuses_.empty(); }
    // The first bonus schedule in file order whose range holds the score, or nullptr.
    const RandomBonusesTemplate* getRBonuses(unsigned score) const;
    const std::vector<RandomBonusesTemplate>& getRBonusesList() const { return rBonuses_; }

  private:
    Attributes attributes_;
    std::vector<BallTemplate> balls_;
    std::map<unsigned, HitTemplate> hits_;
    bool hitsHere_ = false;
    std::vector<RandomBonusesTemplate> rBonuses_;
    std::vector<RandomSpikesTemplate> rSpikes_;
    std::vector<unsigned> stuffThemes_;
    std::vector<unsigned> stuffBalls_;
};
