/*
 * Checks how the shared pool hands out and takes back spikes, balls, bonuses and border bands. The
 * pool is a single instance that outlives each test, so objects filed by one test can be handed
 * out in the next. For that reason a test that needs a newly made object first drains the free
 * stack, and the tests hand back what they took before they end.
 */
#include "spikes/GamePool.h"

#include "platform/display/Sprite.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/Spike.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(GamePool, SpikesComeBackLastInFirstOut) {
    GamePool& pool = GamePool::getInstance();
    Spike* a = pool.getSpike();
    Spike* b = pool.getSpike();
    ASSERT_NE(a, b);
    // Empty the free stack so the next take after a and b must make a new spike.
    std::vector<Spike*> others;
    while (pool.freeSpikeCount() > 0)
        others.push_back(pool.getSpike());
    pool.putSpike(a);
    pool.putSpike(b);
    EXPECT_EQ(pool.getSpike(), b);
    EXPECT_EQ(pool.getSpike(), a);
    Spike* fresh = pool.getSpike();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_EQ(fresh->getState(), Spike::STATE_IDLE);
    pool.putSpike(fresh);
    pool.putSpike(a);
    pool.putSpike(b);
    for (Spike* s : others)
        pool.putSpike(s);
}

TEST(GamePool, BallIsReusedAndListedInUseOnce) {
    GamePool& pool = GamePool::getInstance();
    Ball* ball = pool.getBall(0);
    pool.putBall(ball);
    Ball* again = pool.getBall(0);
    EXPECT_EQ(again, ball);
    // This reference is counted again after the puts below, so it has to follow the pool's live
    // list; a copy would still hold the ball.
    const auto& inUse = pool.getBallsInUse();
    EXPECT_EQ(std::count(inUse.begin(), inUse.end(), ball), 1);
    pool.putBall(ball);
    pool.putBall(ball);
    EXPECT_EQ(std::count(inUse.begin(), inUse.end(), ball), 0);
    EXPECT_EQ(pool.getBall(0), ball);
    EXPECT_NE(pool.getBall(0), ball) << "a ball filed twice must not be handed out twice";
    // The second ball's pointer was not kept, so it is fetched as the last entry in use, which
    // relies on the newest ball being listed at the end.
    pool.putBall(pool.getBallsInUse().back());
    pool.putBall(ball);
}

TEST(GamePool, SkinChangesReachFreeBallsAndBallsInUse) {
    GamePool& pool = GamePool::getInstance();
    Ball* playing = pool.getBall(0);
    Ball* resting = pool.getBall(0);
    pool.putBall(resting);
    pool.changeBallSkin(305);
    EXPECT_EQ(playing->getId(), 305u);
    EXPECT_EQ(resting->getId(), 305u);
    // For level 4 this gives 4 * 100 + 7 = 407, which cannot be mistaken for the 305 set above.
    pool.setSkinForLevel([](unsigned level) { return level * 100 + 7; });
    std::vector<Ball*> taken;
    while (pool.freeBallCount() > 0)
        taken.push_back(pool.getBall(4));
    // Reused balls keep their skin; only a newly made one asks for the level's.
    for (Ball* t : taken)
        EXPECT_EQ(t->getId(), 305u);
    Ball* fresh = pool.getBall(4);
    EXPECT_EQ(fresh->getId(), 407u);
    taken.push_back(fresh);
    taken.push_back(playing);
    // An empty function takes the lambda out of the pool, so it does not choose skins in later
    // tests.
    pool.setSkinForLevel({});
    for (Ball* x : taken)
        pool.putBall(x);
}

TEST(GamePool, BonusesComeBackLastInFirstOutAndAreFiledOnce) {
    GamePool& pool = GamePool::getInstance();
    std::vector<Bonus*> others;
    // With the free stack empty, the count of 2 below comes from a and b alone.
    while (pool.freeBonusCount() > 0)
        others.push_back(pool.getBonus());
    Bonus* a = pool.getBonus();
    Bonus* b = pool.getBonus();
    ASSERT_NE(a, b);
    pool.putBonus(a);
    pool.putBonus(b);
    pool.putBonus(b); // handed back twice, filed once
    EXPECT_EQ(pool.freeBonusCount(), 2u);
    EXPECT_EQ(pool.getBonus(), b);
    EXPECT_EQ(pool.getBonus(), a);
    Bonus* fresh = pool.getBonus();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    for (Bonus* bonus : {a, b, fresh})
        pool.putBonus(bonus);
    for (Bonus* bonus : others)
        pool.putBonus(bonus);
}

TEST(GamePool, BordersAreFiledByFigureAndColour) {
    GamePool& pool = GamePool::getInstance();
    EXPECT_EQ(pool.getBorder("never", 0xE7E6DA), nullptr);
    auto band = std::make_unique<pf::Shape>();
    pf::Shape* raw = band.get();
    pf::Sprite figure;
    figure.addChild(raw);
    // The band is still a child of the figure when ownership moves to the pool, so filing must
    // also detach it.
    pool.putBorder(std::move(band), "p", 0xE7E6DA);
    EXPECT_EQ(raw->parent(), nullptr) << "a filed band is off the display";
    EXPECT_EQ(pool.getBorder("p", 0xFFFFFF), nullptr);
    auto back = pool.getBorder("p", 0xE7E6DA);
    EXPECT_EQ(back.get(), raw);
    // The earlier get moved the band out to the caller, so the same key now finds nothing.
    EXPECT_EQ(pool.getBorder("p", 0xE7E6DA), nullptr);
    pool.putBorder(std::move(back), "p", 0xE7E6DA);
    pool.putBorder(std::make_unique<pf::Shape>(), "q", 0xFFFFFF);
    pool.disposeBorders();
    EXPECT_EQ(pool.getBorder("p", 0xE7E6DA), nullptr);
    EXPECT_EQ(pool.getBorder("q", 0xFFFFFF), nullptr);
    // Disposal drops the keys too, not just the bands filed under them.
    EXPECT_EQ(pool.borderKeyCount(), 0u);
}

} // namespace
