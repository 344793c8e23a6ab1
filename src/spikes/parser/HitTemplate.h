#pragma once
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/SpikeTemplate.h"

#include <utility>
#include <vector>

// The script of one score on a scripted level: exactly these spikes and bonuses appear at that score.
class HitTemplate {
  public:
    HitTemplate() = default;
    HitTemplate(unsigned id, std::vector<BonusTemplate> bonuses, std::vector<SpikeTemplate> spikes)
        : id_(id), bonuses_(std::move(bonuses)), spikes_(std::move(spikes)) {}

    // The score at which the script applies.
    unsigned getId() const { return id_; }
    bool hasBonuses() const { return !bonuses_.empty(); }
    const std::vector<BonusTemplate>& getBonuses() const { return bonuses_; }
    bool hasSpikes() const { return !spikes_.empty(); }
    const std::vector<SpikeTemplate>& getSpikes() const { return spikes_; }

  private:
    unsigned id_ = 0;
    std::vector<BonusTemplate> bonuses_;
    std::vector<SpikeTemplate> spikes_;
};
