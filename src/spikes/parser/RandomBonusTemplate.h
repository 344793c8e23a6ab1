#pragma once

// One bonus kind of a random bonus schedule, with its weight in the draw.
class RandomBonusTemplate {
  public:
    RandomBonusTemplate() = default;
    RandomBonusTemplate(unsigned type, unsigned life, unsigned delay, double probability)
        : type_(type), life_(life), delay_(delay), probability_(probability) {}

    // Bonus kind, 0 to 11.
    unsigned getType() const { return type_; }
    // Wall hits the bonus stays.
    unsigned getLife() const { return life_; }
    // Bonus chances skipped after it is collected or expires (the schedule's delay).
    unsigned getDelay() const { return delay_; }
    // Weight in the draw: relative when the schedule's weights add up to 1 or more, else an absolute chance.
    double getProbability() const { return probability_; }

  private:
    unsigned type_ = 0;
    unsigned life_ = 0;
    unsigned delay_ = 0;
    double probability_ = 0;
};
