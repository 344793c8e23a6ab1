#pragma once
#include "platform/display/Color.h"
#include "platform/display/Shape.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Ball;
class Bonus;
class Spike;

// Keeps the objects of play that are made again and again (spikes, balls, bonuses, border bands) so each is
// made once and reused. Every stack hands out the most recently returned object first. The pool owns every
// spike, ball and bonus it ever made for the whole run; a band is owned by whoever holds it (the pool or a
// figure).
class GamePool {
  public:
    using SkinForLevel = std::function<unsigned(unsigned level)>;

    // The process's pool, or this thread's own while a pf::ThreadOverride<GamePool> scope lasts.
    static GamePool& getInstance();
    GamePool();
    ~GamePool();
    GamePool(const GamePool&) = delete;
    GamePool& operator=(const GamePool&) = delete;

    Spike* getSpike();
    void putSpike(Spike* spike);

    // A free ball, or a new one showing the chosen skin of `level`; either way it is counted in use.
    Ball* getBall(unsigned level);
    void putBall(Ball* ball);
    void changeBallSkin(unsigned id);
    // Who knows the player's chosen skin per level (the profile) tells the pool here; until then a new ball
    // shows the skin last given to changeBallSkin.
    void setSkinForLevel(SkinForLevel f) { skinForLevel_ = std::move(f); }
    const std::vector<Ball*>& getBallsInUse() const { return ballsInUse_; }

    // A free bonus, or a new one. A bonus goes back by itself at the end of its hiding sequence, so only one
    // never shown needs handing back by hand.
    Bonus* getBonus();
    void putBonus(Bonus* bonus);

    // The last band filed under (id, color), or none.
    std::unique_ptr<pf::Shape> getBorder(const std::string& id, pf::Rgb color);
    void putBorder(std::unique_ptr<pf::Shape> border, const std::string& id, pf::Rgb color);
    void disposeBorders();

    std::size_t freeSpikeCount() const { return freeSpikes_.size(); }
    std::size_t freeBallCount() const { return freeBalls_.size(); }
    std::size_t freeBonusCount() const { return freeBonuses_.size(); }
    std::size_t borderKeyCount() const { return borders_.size(); }

  private:
    static std::string borderKey(const std::string& id, pf::Rgb color);

    std::vector<std::unique_ptr<Spike>> allSpikes_;
    std::vector<Spike*> freeSpikes_;
    std::vector<std::unique_ptr<Ball>> allBalls_;
    std::vector<Ball*> freeBalls_;
    std::vector<Ball*> ballsInUse_;
    std::vector<std::unique_ptr<Bonus>> allBonuses_;
    std::vector<Bonus*> freeBonuses_;
    std::map<std::string, std::vector<std::unique_ptr<pf::Shape>>> borders_;
    SkinForLevel skinForLevel_;
    unsigned lastSkin_ = 0;
};
