#pragma once
#include "platform/display/Sprite.h"

#include <functional>
#include <map>
#include <vector>

class Ball;
class Bonus;
class BonusTemplate;
class Figure;
class RandomBonusesTemplate;

// The round's layer of bonuses, above the balls. It spawns bonuses from the level's schedule for the
// current score, ages them by wall hits, hands every one a ball touches to the round, and counts per type
// what the round collected. The delay and the maximum carry over from one round to the next.
class BonusGenerator : public pf::Sprite {
  public:
    using CollectCallback = std::function<void(unsigned type, Ball& ball)>;
    using SpawnCallback = std::function<void(const Bonus& bonus)>;
    // Holds room for this many bonuses at once without growing during play.
    static constexpr std::size_t RESERVED_BONUSES = 16;

    BonusGenerator();
    ~BonusGenerator() override;
    BonusGenerator(const BonusGenerator&) = delete;
    BonusGenerator& operator=(const BonusGenerator&) = delete;

    // Opens a round: the counts are emptied and the spawn guard restarts from now.
    void prepare();
    // A random spawn chance from the schedule covering the current score; at most one new bonus.
    void generateFromRandomTemplate(const RandomBonusesTemplate& tmpl, const std::vector<Ball*>& balls,
                                    const Figure& figure);
    // Scripted bonuses of the current score: no guard, no delay, no maximum, no placement test.
    void generateFromTemplate(const std::vector<BonusTemplate>& templates);
    void increaseLifeCounter();
    // Collects every idle bonus touching `ball` and calls `callback(type, ball)` for each.
    void checkGems(Ball& ball, const Figure& figure, const CollectCallback& callback);
    // Every bonus on the field leaves (end of a round).
    void hide();
    // Told of every bonus put on the field, random or scripted, once it is placed (the simulator's trace).
    void setSpawnCallback(SpawnCallback callback) { onSpawn_ = std::move(callback); }

    const std::map<unsigned, unsigned>& getCollectedBonuses() const { return collected_; }
    unsigned getCollectedTotal() const { return collectedTotal_; }
    const std::vector<Bonus*>& getBonuses() const { return bonuses_; }
    unsigned getDelay() const { return delay_; }
    // What a round played again must start from: the delay and maximum its first play found.
    void setCarriedOver(unsigned delay, unsigned maxBonuses) {
        delay_ = delay;
        maxBonuses_ = maxBonuses;
    }
    unsigned getMaxBonuses() const { return maxBonuses_; }
    double getLastHit() const { return lastHit_; }

  private:
    void addBonus(Bonus* bonus);
    void countCollected(unsigned type);

    std::vector<Bonus*> bonuses_;
    // The bonuses one ball takes in one frame, kept between frames so the test allocates nothing.
    std::vector<Bonus*> collecting_;
    unsigned delay_ = 0;
    unsigned maxBonuses_ = 1;
    double lastHit_ = 0;
    std::map<unsigned, unsigned> collected_;
    unsigned collectedTotal_ = 0;
    SpawnCallback onSpawn_;
};
