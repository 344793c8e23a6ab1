#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"
#include "spikes/gift/Sector.h"
#include "spikes/gift/SectorPictures.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The prize wheel: eleven sectors around its origin, the draw of the winning sector and the spin that
// brings it to the pointer straight below the centre.
class Wheel : public pf::Sprite {
  public:
    static constexpr unsigned SECTORS = 11;
    // Prizes of this size and more weigh the less the bigger they are; smaller ones the less the smaller.
    static constexpr unsigned MIN_WEIGHT_PRIZE = 100;
    static constexpr unsigned SMALL_PRIZE = 50;
    // The draw runs over whole hundredths of the total weight.
    static constexpr double DRAW_STEPS_PER_WEIGHT = 100;
    static constexpr double SPIN_TIME = 3;
    // Whole turns a spin makes before it settles on its sector (from angle 0).
    static constexpr double SPIN_TURNS = 3;

    // The sectors' coins in order, from the configuration.
    Wheel();
    ~Wheel() override;

    // Draws the number of the winning sector.
    unsigned getNextSector();
    const std::vector<std::unique_ptr<Sector>>& getSectors() const { return sectors_; }

    // Turns the wheel in SPIN_TIME, easing out, until sector k points at the pointer; `onStop` then runs.
    void spinTo(unsigned k, std::function<void()> onStop);
    bool isSpinning() const;
    // Where a spin towards sector k ends: three turns less the sector's own angle.
    static double getTargetAngle(unsigned k);
    // Sector k's own angle about the wheel's centre.
    static double getSectorAngle(unsigned k);

    // The draw itself, for a whole number r from 0 to getDrawMax(): the first sector whose running sum of
    // weights reaches r / 100, or sector 0 when none does.
    static unsigned getSectorFor(const std::vector<unsigned>& prizes, unsigned r);
    static unsigned getDrawMax(const std::vector<unsigned>& prizes);
    static double getWeight(unsigned prize, unsigned largestPrize);
    std::vector<unsigned> getPrizes() const;

  private:
    SectorPictures pictures_;
    std::vector<std::unique_ptr<Sector>> sectors_;
    pf::Tweens::Id spin_ = 0;
};
