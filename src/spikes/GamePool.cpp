#include "spikes/GamePool.h"

#include "platform/display/ThreadOverride.h"
#include "platform/display/Tweens.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/Spike.h"

#include <algorithm>

GamePool& GamePool::getInstance() {
    if (GamePool* own = pf::ThreadOverride<GamePool>::get()) return *own;
    // Never destroyed: pooled balls may still sit in display trees that outlive static destruction order.
    static GamePool* instance = new GamePool();
    return *instance;
}

GamePool::GamePool() = default;
GamePool::~GamePool() = default;

Spike* GamePool::getSpike() {
    if (!freeSpikes_.empty()) {
        Spike* s = freeSpikes_.back();
        freeSpikes_.pop_back();
        return s;
    }
    allSpikes_.push_back(std::make_unique<Spike>());
    // Room for every spike ever made, so putting them all back never grows the stack during play.
    if (freeSpikes_.capacity() < allSpikes_.size()) freeSpikes_.reserve(allSpikes_.size() * 2);
    return allSpikes_.back().get();
}

void GamePool::putSpike(Spike* spike) {
    if (spike) freeSpikes_.push_back(spike);
}

Ball* GamePool::getBall(unsigned level) {
    Ball* ball;
    if (!freeBalls_.empty()) {
        ball = freeBalls_.back();
        freeBalls_.pop_back();
    } else {
        const unsigned skin = skinForLevel_ ? skinForLevel_(level) : lastSkin_;
        allBalls_.push_back(std::make_unique<Ball>(skin));
        ball = allBalls_.back().get();
        if (freeBalls_.capacity() < allBalls_.size()) freeBalls_.reserve(allBalls_.size() * 2);
        if (ballsInUse_.capacity() < allBalls_.size()) ballsInUse_.reserve(allBalls_.size() * 2);
    }
    if (std::find(ballsInUse_.begin(), ballsInUse_.end(), ball) == ballsInUse_.end())
        ballsInUse_.push_back(ball);
    return ball;
}

void GamePool::putBall(Ball* ball) {
    if (!ball) return;
    auto it = std::find(ballsInUse_.begin(), ballsInUse_.end(), ball);
    if (it != ballsInUse_.end()) ballsInUse_.erase(it);
    // A ball already filed is not filed twice, or two rounds could get the same ball.
    if (std::find(freeBalls_.begin(), freeBalls_.end(), ball) == freeBalls_.end()) freeBalls_.push_back(ball);
}

Bonus* GamePool::getBonus() {
    if (!freeBonuses_.empty()) {
        Bonus* bonus = freeBonuses_.back();
        freeBonuses_.pop_back();
        return bonus;
    }
    allBonuses_.push_back(std::make_unique<Bonus>());
    // Room for every bonus ever made, so putting them all back never grows the stack during play.
    if (freeBonuses_.capacity() < allBonuses_.size()) freeBonuses_.reserve(allBonuses_.size() * 2);
    return allBonuses_.back().get();
}

void GamePool::putBonus(Bonus* bonus) {
    if (!bonus) return;
    // Filed once only, or two bonuses on the field could be one object.
    if (std::find(freeBonuses_.begin(), freeBonuses_.end(), bonus) == freeBonuses_.end())
        freeBonuses_.push_back(bonus);
}

void GamePool::changeBallSkin(unsigned id) {
    lastSkin_ = id;
    for (Ball* b : freeBalls_)
        b->changeSkin(id);
    for (Ball* b : ballsInUse_)
        b->changeSkin(id);
}

std::string GamePool::borderKey(const std::string& id, pf::Rgb color) {
    return id + std::to_string(color);
}

std::unique_ptr<pf::Shape> GamePool::getBorder(const std::string& id, pf::Rgb color) {
    auto it = borders_.find(borderKey(id, color));
    if (it == borders_.end() || it->second.empty()) return nullptr;
    std::unique_ptr<pf::Shape> band = std::move(it->second.back());
    it->second.pop_back();
    return band;
}

void GamePool::putBorder(std::unique_ptr<pf::Shape> border, const std::string& id, pf::Rgb color) {
    if (!border) return;
    pf::Tweens::main().removeTweens(border.get());
    border->removeFromParent();
    borders_[borderKey(id, color)].push_back(std::move(border));
}

void GamePool::disposeBorders() {
    borders_.clear();
}
