/*
 * Sets the sectors in a ring, draws a winner by weighted chance and turns the wheel to it.
 * getSectorFor walks the running sum of getWeight until it reaches the drawn number, so it and
 * getDrawMax must be given the same prizes. Drawing moves nothing; the wheel turns when spinTo is
 * called.
 */
#include "spikes/gift/Wheel.h"

#include "spikes/Config.h"
#include "spikes/Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double TWO_PI = 2 * std::numbers::pi;
// The running sums are reals: a sum that should equal a step exactly may miss it by a rounding error.
constexpr double SUM_TOLERANCE = 1e-9;
} // namespace

Wheel::Wheel() {
    for (unsigned k = 0; k < SECTORS; ++k) {
        // A prize list shorter than the ring starts over from its first entry.
        const unsigned coins = Config::PRIZES[k % Config::PRIZES.size()];
        auto sector = std::make_unique<Sector>(coins, pictures_.getPicture(coins));
        sector->setRotation(getSectorAngle(k));
        addChild(sector.get());
        sectors_.push_back(std::move(sector));
    }
}

Wheel::~Wheel() {
    // The spin's completion holds this wheel, so the tween must not outlive it.
    pf::Tweens::main().remove(spin_);
}

std::vector<unsigned> Wheel::getPrizes() const {
    std::vector<unsigned> prizes;
    for (const auto& sector : sectors_)
        prizes.push_back(sector->getRubies());
    return prizes;
}

double Wheel::getWeight(unsigned prize, unsigned largestPrize) {
    const double m = std::max(MIN_WEIGHT_PRIZE, largestPrize);
    if (prize == 0) return 0;
    // With a largest prize of 500, a prize of 100 weighs 5, one of 50 weighs 10 and one of 25
    // weighs 5 again. Both formulas give the same weight at 50.
    if (prize >= SMALL_PRIZE) return m / prize;
    return m * prize / (double(SMALL_PRIZE) * SMALL_PRIZE);
}

unsigned Wheel::getDrawMax(const std::vector<unsigned>& prizes) {
    const unsigned largest = prizes.empty() ? 0 : *std::max_element(prizes.begin(), prizes.end());
    double total = 0;
    for (unsigned p : prizes)
        total += getWeight(p, largest);
    return static_cast<unsigned>(std::floor(total * DRAW_STEPS_PER_WEIGHT + SUM_TOLERANCE));
}

unsigned Wheel::getSectorFor(const std::vector<unsigned>& prizes, unsigned r) {
    const unsigned largest = prizes.empty() ? 0 : *std::max_element(prizes.begin(), prizes.end());
    // For prizes 100 and 50 the weights are 1 and 2: r from 0 to 100 gives sector 0, and 101 to
    // 300 gives sector 1.
    const double chance = r / DRAW_STEPS_PER_WEIGHT;
    double sum = 0;
    for (unsigned k = 0; k < prizes.size(); ++k) {
        sum += getWeight(prizes[k], largest);
        if (sum + SUM_TOLERANCE >= chance) return k;
    }
    return 0;
}

unsigned Wheel::getNextSector() {
    const std::vector<unsigned> prizes = getPrizes();
    return getSectorFor(prizes, Utils::getRandom(0, getDrawMax(prizes)));
}

double Wheel::getSectorAngle(unsigned k) {
    return (k + 0.5) * TWO_PI / SECTORS;
}

double Wheel::getTargetAngle(unsigned k) {
    return SPIN_TURNS * TWO_PI - getSectorAngle(k);
}

void Wheel::spinTo(unsigned k, std::function<void()> onStop) {
    pf::Tweens& tweens = pf::Tweens::main();
    tweens.remove(spin_);
    tweens.tween(this, SPIN_TIME, pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Rotation, getTargetAngle(k))
        .onComplete([this, onStop = std::move(onStop)] {
            // Cleared before the callback, so that onStop sees a wheel at rest and may start
            // another spin without its id being wiped.
            spin_ = 0;
            if (onStop) onStop();
        });
    spin_ = tweens.lastId();
}

bool Wheel::isSpinning() const {
    return spin_ != 0 && pf::Tweens::main().contains(spin_);
}
