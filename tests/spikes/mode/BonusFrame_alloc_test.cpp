// The bonuses' share of a running round must not touch the heap once the pool and the lists have grown to
// their need: counted with a replaced global operator new.
#include "platform/audio/SilentAudioDevice.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/BonusTestSupport.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/parser/RandomBonusesTemplate.h"

#include "support/CountingAllocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

using counting_allocator::g_allocations;

namespace {

using namespace bonustest;

constexpr unsigned MAX_ON_FIELD = 3;
// Balls stay this close to the centre, out of reach of the ring (121 - 30.5 - 43 points), so nothing is
// collected: a collection starts tweens, which is something new appearing.
constexpr double TURN_BACK = 40;

class BonusFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        Utils::seed(5);
        GameClock::set(0);
        // Silent output with nothing registered: the sound layer's own costs are its own tests' business.
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
        for (int k = 0; k < 3; ++k) {
            Ball* b = GamePool::getInstance().getBall(0);
            b->prepareBall();
            b->setPosition(0, 0);
            b->setSpeed(std::cos(k * 2.1), std::sin(k * 2.1));
            balls.push_back(b);
        }
        gen.prepare();
    }
    void TearDown() override {
        for (Ball* b : balls)
            GamePool::getInstance().putBall(b);
        SoundManager::setInstance(nullptr);
    }

    // The bonus part of the round's routine: every ball moves (turning back near the centre) and is
    // tested against every bonus.
    void roundFrame() {
        loop.frame();
        for (Ball* b : balls) {
            b->changePos();
            if (std::hypot(b->x(), b->y()) > TURN_BACK) b->setSpeed(-b->getSpeed().x, -b->getSpeed().y);
            gen.checkGems(*b, figure, onCollect);
        }
    }
    // What a wall hit asks of the bonuses: a spawn chance, then the ageing.
    void wallHit() {
        gen.generateFromRandomTemplate(schedule, balls, figure);
        gen.increaseLifeCounter();
    }

    BonusAtlas atlas;
    FrameLoop loop;
    Polygon figure{4};
    std::vector<Ball*> balls;
    BonusGenerator gen;
    // Short lives, so bonuses keep expiring and coming back from the pool.
    RandomBonusesTemplate schedule{{RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1)}, MAX_ON_FIELD, 0, 0};
    BonusGenerator::CollectCallback onCollect = [](unsigned, Ball&) {};
};

TEST_F(BonusFrame, framesWithBonusesOnTheFieldAllocateNothing) {
    // Warm-up: bonuses appear, stand, expire and come back, until every list has grown to its need.
    for (int hit = 0; hit < 40; ++hit) {
        wallHit();
        for (int f = 0; f < 50; ++f)
            roundFrame();
    }
    for (int hit = 0; hit < MAX_ON_FIELD; ++hit) {
        wallHit();
        for (int f = 0; f < 50; ++f)
            roundFrame();
    }
    ASSERT_GT(gen.getBonuses().size(), 0u);

    const long before = g_allocations.load();
    for (int f = 0; f < 600; ++f)
        roundFrame();
    const long allocated = g_allocations.load() - before;
    EXPECT_EQ(allocated, 0) << "allocations in 600 steady frames";
}

TEST_F(BonusFrame, wallHitsThatReuseBonusesOfTheSameKindAllocateNothing) {
    for (int hit = 0; hit < 40; ++hit) {
        wallHit();
        for (int f = 0; f < 50; ++f)
            roundFrame();
    }
    const long before = g_allocations.load();
    unsigned spawned = 0;
    for (int hit = 0; hit < 40; ++hit) {
        wallHit();
        for (const Bonus* b : gen.getBonuses())
            spawned += b->getState() == Bonus::STATE_SHOWING ? 1 : 0;
        for (int f = 0; f < 50; ++f)
            roundFrame();
    }
    const long allocated = g_allocations.load() - before; // read before any assertion can build a message
    EXPECT_GT(spawned, 20u) << "bonuses kept coming back from the pool";
    EXPECT_EQ(allocated, 0) << "allocations over 40 wall hits and their frames";
}

} // namespace
