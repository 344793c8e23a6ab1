#include "spikes/mode/BonusGenerator.h"

#include "spikes/Config.h"
#include "spikes/GamePool.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/GameClock.h"
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/RandomBonusesTemplate.h"

#include <algorithm>

BonusGenerator::BonusGenerator() {
    bonuses_.reserve(RESERVED_BONUSES);
    collecting_.reserve(RESERVED_BONUSES);
}

BonusGenerator::~BonusGenerator() {
    // Bonuses on the field and those still playing their hiding sequence are all children here; they
    // belong to the pool and must reach it even though their layer goes.
    std::vector<pf::DisplayObject*> children = this->children();
    for (pf::DisplayObject* child : children)
        if (auto* bonus = dynamic_cast<Bonus*>(child)) bonus->recycle();
}

void BonusGenerator::prepare() {
    collected_.clear();
    collectedTotal_ = 0;
    lastHit_ = GameClock::now();
}

void BonusGenerator::generateFromRandomTemplate(const RandomBonusesTemplate& tmpl,
                                                const std::vector<Ball*>& balls, const Figure& figure) {
    const double now = GameClock::now();
    // Two wall hits in quick succession get one chance between them; the delay waits for a real chance.
    if (now - lastHit_ < Config::MIN_HIT_GEM_TIME) return;
    if (delay_ > 0) {
        --delay_;
        return;
    }
    maxBonuses_ = tmpl.getMax();
    if (bonuses_.size() >= maxBonuses_) return;
    if (const RandomBonusTemplate* kind = tmpl.getRandomizedBonus()) {
        Bonus* bonus = GamePool::getInstance().getBonus();
        bonus->generateFromRandomTemplate(*kind, balls, bonuses_, figure);
        addBonus(bonus);
    }
    lastHit_ = now;
}

void BonusGenerator::generateFromTemplate(const std::vector<BonusTemplate>& templates) {
    for (const BonusTemplate& tmpl : templates) {
        Bonus* bonus = GamePool::getInstance().getBonus();
        bonus->generateFromTemplate(tmpl);
        addBonus(bonus);
    }
}

void BonusGenerator::addBonus(Bonus* bonus) {
    addChild(bonus);
    bonus->show();
    bonuses_.push_back(bonus);
    if (onSpawn_) onSpawn_(*bonus);
}

void BonusGenerator::increaseLifeCounter() {
    for (Bonus* bonus : bonuses_)
        bonus->increaseLifeCounter();
    std::erase_if(bonuses_, [this](Bonus* bonus) {
        if (!bonus->isExpired()) return false;
        delay_ = bonus->getDelay();
        bonus->hide(Bonus::STATE_HIDING);
        return true;
    });
}

void BonusGenerator::checkGems(Ball& ball, const Figure& figure, const CollectCallback& callback) {
    (void)figure; // collection is a plain circle test in the round frame; the outline plays no part
    collecting_.clear();
    std::erase_if(bonuses_, [this, &ball](Bonus* bonus) {
        if (!bonus->isHitBonus(ball)) return false;
        bonus->collect(ball);
        collecting_.push_back(bonus);
        return true;
    });
    // The round's effects run once the list is settled, so an effect that touches the layer (the round
    // ending on a skull) never meets a list half walked.
    for (Bonus* bonus : collecting_) {
        const unsigned type = bonus->getType();
        delay_ = bonus->getDelay();
        countCollected(type);
        if (callback) callback(type, ball);
    }
    collecting_.clear();
}

void BonusGenerator::countCollected(unsigned type) {
    ++collectedTotal_;
    ++collected_[type];
}

void BonusGenerator::hide() {
    for (Bonus* bonus : bonuses_)
        bonus->hide(Bonus::STATE_HIDING);
    bonuses_.clear();
}
