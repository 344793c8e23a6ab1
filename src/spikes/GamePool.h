#pragma once
#include "platform/display/Color.h"
#include "platform/display/Shape.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Ball;
class Spike;

// Keeps the objects of play that are made again and again (spikes, balls, border bands) so each is made once
// and reused. Every stack hands out the most recently returned object first. The pool owns every spike and
// ball it ever made for the whole run; a band is owned by whoever holds it (the pool or a figure).
class GamePool {
  public:
    using SkinForLevel = std::function<unsigned(unsigned level)>;

    static GamePool& getInstance();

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

    // Bonuses join the pool here, with their own stack, when they are built.

    // The last band filed under (id, color), or none.
    std::unique_ptr<pf::Shape> getBorder(const std::string& id, pf::Rgb color);
    void putBorder(std::unique_ptr<pf::Shape> border, const std::string& id, pf::Rgb color);
    void disposeBorders();

    std::size_t freeSpikeCount() const { return freeSpikes_.size(); }
    std::size_t freeBallCount() const { return freeBalls_.size(); }
    std::size_t borderKeyCount() const { return borders_.size(); }

  private:
    GamePool() = default;
    static std::string borderKey(const std::string& id, pf::Rgb color);

    std::vector<std::unique_ptr<Spike>> allSpikes_;
    std::vector<Spike*> freeSpikes_;
    std::vector<std::unique_ptr<Ball>> allBalls_;
    std::vector<Ball*> freeBalls_;
    std::vector<Ball*> ballsInUse_;
    std::map<std::string, std::vector<std::unique_ptr<pf::Shape>>> borders_;
    SkinForLevel skinForLevel_;
    unsigned lastSkin_ = 0;
};
