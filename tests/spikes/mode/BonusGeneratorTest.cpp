/*
 * Checks when the bonus generator puts bonuses on the field, what a collected or expired bonus
 * leaves behind, and how a round ends. chanceAfter() moves the round's clock alone and then offers
 * one random chance, while settle() and clearField() run whole frames, which is what carries
 * bonuses through showing and hiding. The generator's last hit, delay and maximum carry over from
 * one chance to the next, so the order of calls within a test matters.
 */
#include "spikes/mode/BonusGenerator.h"

#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/BonusTestSupport.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/RandomBonusesTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

using namespace bonustest;

constexpr double GUARD_MS = 750;
constexpr unsigned LONG_LIFE = 100;

RandomBonusesTemplate schedule(std::vector<RandomBonusTemplate> kinds, unsigned max) {
    return RandomBonusesTemplate(std::move(kinds), max, 0, 0);
}

// One kind that always comes up.
RandomBonusesTemplate sure(unsigned max, unsigned delay = 0, unsigned type = Bonus::TYPE_COIN) {
    return schedule({RandomBonusTemplate(type, LONG_LIFE, delay, 1)}, max);
}

class BonusGeneratorTest : public ::testing::Test {
  protected:
    // The clock is set before the generator is built and prepared, because a new generator already
    // measures from then: a chance 0 ms later is refused and one 750 ms later is taken.
    void SetUp() override {
        Utils::seed(23);
        GameClock::set(100000);
        ball = GamePool::getInstance().getBall(0);
        ball->prepareBall();
        // At the centre the ball is out of reach of the ring (121 points and more away).
        ball->setPosition(0, 0);
        ball->setSpeed(0, 1);
        balls = {ball};
        gen = std::make_unique<BonusGenerator>();
        gen->prepare();
    }
    void TearDown() override {
        gen.reset(); // hands every bonus still on the layer back to the pool
        GamePool::getInstance().putBall(ball);
    }
    // A random spawn chance `ms` after the previous one.
    std::size_t chanceAfter(double ms, const RandomBonusesTemplate& tmpl) {
        // Only the round's clock moves here, so bonuses already on the field stay in the state
        // they were in. The result is the size of the whole field, not the number spawned by this
        // chance.
        FrameLoop::wait(ms);
        gen->generateFromRandomTemplate(tmpl, balls, figure);
        return gen->getBonuses().size();
    }
    void settle() {
        ASSERT_GE(loop.runUntil([this] {
            for (const Bonus* b : gen->getBonuses())
                if (!b->isIdle()) return false;
            return true;
        }),
                  0);
    }
    // Puts a scripted bonus of that delay on the field and lets the ball take it.
    void collectOne(unsigned delay, unsigned type = Bonus::TYPE_COIN) {
        gen->generateFromTemplate({BonusTemplate(type, 150, 0, 3, delay)});
        settle();
        ball->setPosition(150, 0);
        gen->checkGems(*ball, figure, {});
        ball->setPosition(0, 0);
    }
    // Lets every bonus that is leaving finish, so the pool gets them back.
    void clearField() {
        gen->hide();
        ASSERT_GE(loop.runUntil([this] { return gen->numChildren() == 0; }), 0);
    }

    BonusAtlas atlas;
    FrameLoop loop;
    Polygon figure{4};
    Ball* ball = nullptr;
    std::vector<Ball*> balls;
    std::unique_ptr<BonusGenerator> gen;
};

TEST_F(BonusGeneratorTest, ARandomChanceNeedsSevenHundredFiftyMillisecondsSinceTheLastOne) {
    struct Case {
        double ms;
        bool spawns;
    } cases[] = {{0, false}, {600, false}, {749.9, false}, {GUARD_MS, true}, {5000, true}};
    for (const Case& c : cases) {
        gen = std::make_unique<BonusGenerator>();
        gen->prepare();
        EXPECT_EQ(chanceAfter(c.ms, sure(1)), c.spawns ? 1u : 0u) << c.ms;
        if (c.spawns) EXPECT_DOUBLE_EQ(gen->getLastHit(), GameClock::now());
    }
}

TEST_F(BonusGeneratorTest, TheDelayCountsOnlyChancesThatPassTheTimeRule) {
    collectOne(2);
    ASSERT_EQ(gen->getDelay(), 2u);
    // Showing takes 6 to 8 frames at 60 per second, at most about 133 ms, so even with the frames
    // run by settle() this chance comes after some 733 ms and is still too early. The 150 ms added
    // next bring the gap to at least 750.
    EXPECT_EQ(chanceAfter(600, sure(1)), 0u);
    EXPECT_EQ(gen->getDelay(), 2u) << "a hit within 750 ms is no chance at all";
    EXPECT_EQ(chanceAfter(150, sure(1)), 0u);
    EXPECT_EQ(gen->getDelay(), 1u);
    // A skipped chance leaves the time rule where it was, so the very next hit is a chance again.
    EXPECT_EQ(chanceAfter(0, sure(1)), 0u);
    EXPECT_EQ(gen->getDelay(), 0u);
    EXPECT_EQ(chanceAfter(0, sure(1)), 1u);
    // The maximum of 2 leaves room for another bonus, so only the time rule can be what stops this
    // chance.
    EXPECT_EQ(chanceAfter(GUARD_MS - 1, sure(2)), 1u) << "and a real chance restarts it";
}

TEST_F(BonusGeneratorTest, NoMoreBonusesThanTheSchedulesMaximumAndTheMaximumIsKept) {
    EXPECT_EQ(gen->getMaxBonuses(), 1u) << "one until a schedule says otherwise";
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(2)), 1u);
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(2)), 2u);
    const double lastHit = gen->getLastHit();
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(2)), 2u);
    EXPECT_EQ(gen->getLastHit(), lastHit) << "a chance stopped by the maximum does not count as one";
    EXPECT_EQ(gen->getMaxBonuses(), 2u);
    // The refused chance already lay 750 ms after the last spawn and left that time alone, so no
    // further wait is needed once the maximum rises to 3.
    EXPECT_EQ(chanceAfter(0, sure(3)), 3u) << "the time rule still counts from the last real chance";
    EXPECT_EQ(gen->getMaxBonuses(), 3u);

    clearField();
    gen->prepare();
    EXPECT_EQ(gen->getMaxBonuses(), 3u) << "a new round keeps the last maximum";
}

TEST_F(BonusGeneratorTest, ADelayLeftAtTheEndOfARoundSkipsTheNextRoundsFirstChance) {
    collectOne(1);
    clearField();
    gen->prepare();
    // prepare() leaves the delay of 1 standing. This chance uses it up instead of spawning, and as
    // it does not restart the time rule the next one spawns without waiting.
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(1)), 0u);
    EXPECT_EQ(gen->getDelay(), 0u);
    EXPECT_EQ(chanceAfter(0, sure(1)), 1u);
}

TEST_F(BonusGeneratorTest, KindsComeUpByWeightAndWeightsBelowOneLeaveRoomForNone) {
    struct Case {
        std::vector<RandomBonusTemplate> kinds;
        std::map<unsigned, double> share; // of all chances, by type; the rest drew nothing
    } cases[] = {
        {{RandomBonusTemplate(2, LONG_LIFE, 0, 5), RandomBonusTemplate(4, LONG_LIFE, 0, 2),
          RandomBonusTemplate(11, LONG_LIFE, 0, 1)},
         {{2, 5.0 / 8}, {4, 2.0 / 8}, {11, 1.0 / 8}}},
        {{RandomBonusTemplate(10, LONG_LIFE, 0, 0.5)}, {{10, 0.5}}},
    };
    // With 1600 chances a share of 5/8 has a standard deviation of about 0.012, so the tolerance
    // of 0.05 is roughly four of them.
    constexpr int CHANCES = 1600;
    for (const Case& c : cases) {
        const RandomBonusesTemplate tmpl = schedule(c.kinds, 1);
        std::map<unsigned, int> drawn;
        for (int i = 0; i < CHANCES; ++i) {
            if (chanceAfter(GUARD_MS, tmpl) == 1) ++drawn[gen->getBonuses().front()->getType()];
            // The maximum is 1, so the field has to be empty before the next chance, or that
            // chance would be stopped without a draw.
            clearField();
        }
        for (const auto& [type, share] : c.share)
            EXPECT_NEAR(drawn[type] / double(CHANCES), share, 0.05) << "type " << type;
        EXPECT_EQ(drawn.size(), c.share.size());
    }
}

TEST_F(BonusGeneratorTest, ABonusOfLifeThreeVanishesAtTheThirdWallHitAfterTurningIdle) {
    gen->generateFromTemplate({BonusTemplate(Bonus::TYPE_STAR, 150, 0, 3, 4)});
    // The pointer is kept because at the third hit the bonus drops out of getBonuses() while its
    // hiding sequence is still to play.
    Bonus* b = gen->getBonuses().front();
    gen->increaseLifeCounter(); // a wall hit while it still appears does not count
    ASSERT_EQ(gen->getBonuses().size(), 1u);
    settle();
    for (int hit = 1; hit <= 2; ++hit) {
        gen->increaseLifeCounter();
        ASSERT_EQ(gen->getBonuses().size(), 1u) << hit;
    }
    EXPECT_EQ(gen->getDelay(), 0u);
    gen->increaseLifeCounter();
    EXPECT_TRUE(gen->getBonuses().empty());
    EXPECT_EQ(b->getState(), Bonus::STATE_HIDING);
    EXPECT_EQ(gen->getDelay(), 4u) << "an expired bonus leaves its delay";
    EXPECT_EQ(gen->getCollectedTotal(), 0u);
}

TEST_F(BonusGeneratorTest, ABallCollectsEveryIdleBonusItTouchesAndTheRoundCountsThem) {
    gen->generateFromTemplate({BonusTemplate(Bonus::TYPE_TRIPLE, 150, 0, 3, 1),
                               BonusTemplate(Bonus::TYPE_TRIPLE, 150, 40, 3, 3),
                               BonusTemplate(Bonus::TYPE_SKULL, -150, 0, 3, 0)});
    std::vector<std::pair<unsigned, Ball*>> got;
    auto record = [&](unsigned type, Ball& b) { got.push_back({type, &b}); };

    // At (150, 20) the ball is 20 points from both triples and about 301 from the skull, so one
    // check can take two bonuses and must leave the third.
    ball->setPosition(150, 20);
    gen->checkGems(*ball, figure, record);
    EXPECT_TRUE(got.empty()) << "bonuses still appearing cannot be taken";
    settle();
    gen->checkGems(*ball, figure, record);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(Bonus::TYPE_TRIPLE, ball));
    EXPECT_EQ(got[1], std::make_pair(Bonus::TYPE_TRIPLE, ball));
    EXPECT_EQ(gen->getDelay(), 3u) << "the last bonus taken sets the delay";
    ASSERT_EQ(gen->getBonuses().size(), 1u);
    EXPECT_EQ(gen->getBonuses().front()->getType(), Bonus::TYPE_SKULL);

    // The delay is replaced, not added up: the triples' 1 and 3 gave 3, and the skull's 0 now
    // brings it back to 0.
    ball->setPosition(-150, 0);
    gen->checkGems(*ball, figure, record);
    EXPECT_EQ(got.size(), 3u);
    const std::map<unsigned, unsigned> expected = {{Bonus::TYPE_TRIPLE, 2}, {Bonus::TYPE_SKULL, 1}};
    EXPECT_EQ(gen->getCollectedBonuses(), expected);
    EXPECT_EQ(gen->getCollectedTotal(), 3u);
    EXPECT_EQ(gen->getDelay(), 0u);

    gen->prepare();
    EXPECT_TRUE(gen->getCollectedBonuses().empty());
    EXPECT_EQ(gen->getCollectedTotal(), 0u);
}

TEST_F(BonusGeneratorTest, ScriptedBonusesIgnoreTheTimeRuleTheDelayAndTheMaximum) {
    // This leaves a delay of 5 while the maximum is still the initial 1, so a random chance could
    // not add three bonuses here.
    collectOne(5);
    gen->generateFromTemplate({BonusTemplate(Bonus::TYPE_COIN, 10, 20, 2, 0),
                               BonusTemplate(Bonus::TYPE_STAR, 10, 20, 2, 0),
                               BonusTemplate(Bonus::TYPE_SKULL, -30, 0, 0, 0)});
    ASSERT_EQ(gen->getBonuses().size(), 3u);
    EXPECT_EQ(gen->getDelay(), 5u);
    EXPECT_DOUBLE_EQ(gen->getBonuses()[1]->x(), 10) << "no placement test: the file's position stands";
    EXPECT_DOUBLE_EQ(gen->getBonuses()[1]->y(), 20);
    EXPECT_EQ(gen->getBonuses()[2]->getMaxGemLife(), 2u);
    for (const Bonus* b : gen->getBonuses())
        EXPECT_EQ(b->parent(), gen.get());
}

TEST_F(BonusGeneratorTest, EverySpawnIsToldOnceItIsPlaced) {
    std::vector<const Bonus*> told;
    gen->setSpawnCallback([&](const Bonus& b) { told.push_back(&b); });
    ASSERT_EQ(chanceAfter(GUARD_MS, sure(3)), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], gen->getBonuses().front());
    EXPECT_GE(std::hypot(told[0]->x(), told[0]->y()), 121 - 1e-9)
        << "told after its place on the ring was drawn";
    gen->generateFromTemplate(
        {BonusTemplate(Bonus::TYPE_COIN, 10, 20, 2, 0), BonusTemplate(Bonus::TYPE_STAR, -10, 0, 2, 0)});
    EXPECT_EQ(told, std::vector<const Bonus*>(gen->getBonuses().begin(), gen->getBonuses().end()));
    EXPECT_DOUBLE_EQ(told[2]->x(), -10);
}

TEST_F(BonusGeneratorTest, AtTheEndOfARoundEveryBonusLeavesAndReturnsToThePool) {
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(3)), 1u);
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(3)), 2u);
    // Frames run here but not after the third spawn, so the field holds two idle bonuses and one
    // still showing when hide() is called.
    settle();
    EXPECT_EQ(chanceAfter(GUARD_MS, sure(3)), 3u); // this one is still appearing
    std::vector<Bonus*> field = gen->getBonuses();
    gen->hide();
    EXPECT_TRUE(gen->getBonuses().empty());
    for (const Bonus* b : field)
        EXPECT_EQ(b->getState(), Bonus::STATE_HIDING);
    ASSERT_GE(loop.runUntil([this] { return gen->numChildren() == 0; }), 0);
    for (const Bonus* b : field)
        EXPECT_EQ(b->getState(), Bonus::STATE_HIDING);
    std::vector<Bonus*> again;
    // The pool hands out the last bonus put back first, so taking as many as the round returned
    // must give these same ones, in whatever order. They are put back afterwards for later tests.
    for (std::size_t i = 0; i < field.size(); ++i)
        again.push_back(GamePool::getInstance().getBonus());
    for (Bonus* b : field)
        EXPECT_NE(std::find(again.begin(), again.end(), b), again.end());
    for (Bonus* b : again)
        GamePool::getInstance().putBonus(b);
}

} // namespace
