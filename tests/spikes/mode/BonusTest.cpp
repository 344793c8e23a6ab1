/*
 * Follows a single bonus through its states, from set up to showing, idle, hiding and back to the
 * pool, and checks where random placement puts it on a figure's ring. The state tests take a bonus
 * from the pool through take() or takeIdle() and run frames, which is what moves it from showing
 * to idle and ends its hiding. The placement tests use bonuses of their own that are never shown,
 * and judge each place by its position and the number of draws it took.
 */
#include "spikes/mode/Bonus.h"

#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/BonusTestSupport.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/RandomBonusTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace bonustest;

class BonusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Utils::seed(11);
        ball = takeBall(0, 0, 0, 0);
    }
    void TearDown() override {
        for (Bonus* b : taken)
            b->recycle();
        for (Ball* b : balls) {
            b->removeFromParent();
            GamePool::getInstance().putBall(b);
        }
    }
    Ball* takeBall(double x, double y, double vx, double vy) {
        Ball* b = GamePool::getInstance().getBall(0);
        b->prepareBall();
        b->setPosition(x, y);
        b->setSpeed(vx, vy);
        balls.push_back(b);
        return b;
    }
    // Sets the bonus up without showing it, so a test decides when show() starts the sequence. The
    // list is kept for TearDown().
    Bonus* take(unsigned type, int x = 0, int y = 0, unsigned life = 3, unsigned delay = 0) {
        Bonus* b = GamePool::getInstance().getBonus();
        b->generateFromTemplate(BonusTemplate(type, x, y, life, delay));
        layer.addChild(b);
        taken.push_back(b);
        return b;
    }
    Bonus* takeIdle(unsigned type, int x = 0, int y = 0, unsigned life = 3) {
        Bonus* b = take(type, x, y, life);
        b->show();
        EXPECT_GE(loop.runUntil([b] { return b->isIdle(); }), 0);
        return b;
    }
    // Heights are not compared; the idle pictures in the test atlas are square, so an equal width
    // says as much.
    static bool sameRegion(const pf::Texture& a, const pf::Texture& b) {
        return a.source() == b.source() && a.pixelRegion().x == b.pixelRegion().x &&
               a.pixelRegion().y == b.pixelRegion().y && a.pixelRegion().width == b.pixelRegion().width;
    }

    BonusAtlas atlas;
    FrameLoop loop;
    pf::Sprite layer;
    Ball* ball = nullptr;
    std::vector<Ball*> balls;
    std::vector<Bonus*> taken;
};

// The picture each kind is drawn with, written out by hand: the spike bonuses borrow the coin's.
constexpr unsigned PICTURE_OF[Bonus::TYPE_COUNT] = {0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 10, 11};

TEST_F(BonusTest, EveryKindShowsItsPictureAndTheSpikeKindsShowTheCoins) {
    // One bonus goes through every kind, so each setup is also a change of type.
    Bonus* b = take(Bonus::TYPE_SKULL);
    for (unsigned type = 0; type < Bonus::TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        b->generateFromTemplate(BonusTemplate(type, 0, 0, 2, 0));
        const unsigned picture = PICTURE_OF[type];
        // Finds the picture's column in the atlas. Type 10 has picture 10 at index 6, which gives
        // x = 6 times 32 = 192, a width of 11 + 12 = 23 and a pivot of 11.5 rounded up to 12.
        // Types 6 to 9 have picture 0 and so index 0.
        std::size_t index = 0;
        while (PICTURE_KINDS[index] != picture)
            ++index;
        EXPECT_EQ(Bonus::getPictureNumber(type), picture);
        EXPECT_TRUE(sameRegion(b->getIdleImage().texture(), BonusAtlas::idle(picture)));
        EXPECT_DOUBLE_EQ(b->getIdleImage().localBounds().width, idleWidth(index));
        ASSERT_EQ(b->getShowAnimation().getLength(), unsigned(SHOW_FRAMES));
        ASSERT_EQ(b->getHideAnimation().getLength(), unsigned(HIDE_FRAMES));
        // The first frame of each sequence is frame 00 of that picture's column.
        EXPECT_DOUBLE_EQ(b->getShowAnimation().texture().pixelRegion().x, double(index * COLUMN));
        EXPECT_DOUBLE_EQ(b->getShowAnimation().texture().pixelRegion().y, double(SHOW_ROW));
        EXPECT_DOUBLE_EQ(b->getHideAnimation().texture().pixelRegion().y, double(HIDE_ROW));
        // Half of 11, 13, 15 … rounds up: 6, 7, 8 …
        EXPECT_DOUBLE_EQ(b->pivotX(), double(6 + index));
        EXPECT_DOUBLE_EQ(b->pivotY(), double(6 + index));
    }
}

TEST_F(BonusTest, ShowsThenStandsIdleThenHidesAndGoesBackToThePool) {
    SoundSpy sound;
    Bonus* b = take(Bonus::TYPE_STAR, 40, -20);
    EXPECT_DOUBLE_EQ(b->x(), 40);
    EXPECT_DOUBLE_EQ(b->y(), -20);
    b->show();
    EXPECT_EQ(b->getState(), Bonus::STATE_SHOWING);
    EXPECT_EQ(b->getShownPicture(), &b->getShowAnimation());
    EXPECT_EQ(sound.takePlayed(), std::vector<std::string>{Sounds::BONUS_SHOW});

    // Three frames at 30 per second and the end of the pass: four runs of the 30 group, every other frame.
    const int frames = loop.runUntil([b] { return b->isIdle(); });
    EXPECT_GE(frames, 2 * SHOW_FRAMES);
    EXPECT_LE(frames, 2 * (SHOW_FRAMES + 1));
    EXPECT_EQ(b->getShownPicture(), &b->getIdleImage());
    EXPECT_EQ(b->numChildren(), 1);

    b->hide();
    EXPECT_EQ(b->getState(), Bonus::STATE_HIDING);
    EXPECT_EQ(b->getShownPicture(), &b->getHideAnimation());
    EXPECT_EQ(sound.takePlayed(), std::vector<std::string>{Sounds::BONUS_HIDE});
    b->hide(); // already leaving: no second sequence, no second sound
    EXPECT_TRUE(sound.takePlayed().empty());

    // Hiding keeps the bonus on the layer until the sequence is over; only then does it leave its
    // parent. Four frames, each lasting two ticks of the loop, make at least 8.
    EXPECT_EQ(b->parent(), &layer);
    EXPECT_GE(loop.runUntil([b] { return b->parent() == nullptr; }), 2 * HIDE_FRAMES);
    EXPECT_EQ(GamePool::getInstance().getBonus(), b) << "the last bonus put back is the first one taken";
}

TEST_F(BonusTest, CollectingPlaysTheKindsOwnSound) {
    const char* expected[Bonus::TYPE_COUNT] = {
        Sounds::BONUS_COIN_COLLECT,      Sounds::BONUS_TRIPLE_COLLECT,   Sounds::BONUS_SIZE_UP_COLLECT,
        Sounds::BONUS_SIZE_DOWN_COLLECT, Sounds::BONUS_SPEED_UP_COLLECT, Sounds::BONUS_SPEED_DOWN_COLLECT,
        Sounds::BONUS_COIN_COLLECT,      Sounds::BONUS_COIN_COLLECT,     Sounds::BONUS_COIN_COLLECT,
        Sounds::BONUS_COIN_COLLECT,      Sounds::BONUS_STAR_COLLECT,     Sounds::BONUS_DEATH_COLLECT};
    SoundSpy sound;
    for (unsigned type = 0; type < Bonus::TYPE_COUNT; ++type) {
        SCOPED_TRACE(type);
        Bonus* b = takeIdle(type);
        // Drops the show sound, so that only the collecting sound is left to compare.
        sound.takePlayed();
        b->collect(*ball);
        EXPECT_EQ(b->getState(), Bonus::STATE_HIT_HIDING);
        EXPECT_EQ(sound.takePlayed(), std::vector<std::string>{expected[type]});
        // Thirty frames are half a second, and passing the spy along moves its clock too. Several
        // kinds share the coin's sound, so without this a repeat could fall within the minimum
        // time between starts. The frames run in takeIdle() do not move that clock.
        loop.run(30, &sound);
    }
}

TEST_F(BonusTest, ABallCollectsOnlyAnIdleBonusItsCircleTouches) {
    Bonus* b = take(Bonus::TYPE_COIN, 100, 0);
    ball->setPosition(100, 0);
    EXPECT_FALSE(b->isHitBonus(*ball)) << "set up but not shown";
    b->show();
    ball->setPosition(100, 0);
    EXPECT_FALSE(b->isHitBonus(*ball)) << "still showing, even right on top of it";
    ASSERT_GE(loop.runUntil([b] { return b->isIdle(); }), 0);

    // Offsets from the bonus's centre: the two circles touch at the sum of their radii.
    const double d = Bonus::BONUS_RADIUS + ball->getRadius();
    // A distance of exactly the sum counts as a hit and 0.01 more does not. The pairs at an angle
    // of 1 radian tell a distance test from a box test: there both offsets are shorter than the
    // sum even when the circles no longer touch.
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {{0, 0, true},
                 {d, 0, true},
                 {d + 0.01, 0, false},
                 {0, -d, true},
                 {0, -d - 0.01, false},
                 {d * std::cos(1.0), d * std::sin(1.0), true},
                 {(d + 0.01) * std::cos(1.0), (d + 0.01) * std::sin(1.0), false}};
    for (const Case& c : cases) {
        ball->setPosition(100 + c.x, c.y);
        EXPECT_EQ(b->isHitBonus(*ball), c.hit) << c.x << ", " << c.y;
    }
    ball->setPosition(100, 0);
    b->collect(*ball);
    EXPECT_FALSE(b->isHitBonus(*ball)) << "a collected bonus cannot be collected again";
}

TEST_F(BonusTest, HiddenWhileShowingItNeverTurnsIdleAndStillReturnsToThePool) {
    Bonus* b = take(Bonus::TYPE_SKULL);
    b->show();
    // Two frames are short of the 6 that showing needs at the least, so hide() cuts into the
    // sequence.
    loop.run(2);
    ASSERT_EQ(b->getState(), Bonus::STATE_SHOWING);
    b->hide();
    EXPECT_TRUE(b->getShowAnimation().isEnded());
    bool wasIdle = false;
    EXPECT_GE(loop.runUntil([&] {
        // runUntil() asks before each frame, so an idle state standing at any of those moments is
        // noticed, not just one at the end.
        wasIdle = wasIdle || b->isIdle();
        return b->parent() == nullptr;
    }),
              0);
    EXPECT_FALSE(wasIdle);
    EXPECT_EQ(b->getState(), Bonus::STATE_HIDING);
    EXPECT_EQ(GamePool::getInstance().getBonus(), b);
}

TEST_F(BonusTest, OnlyWallHitsWhileIdleCountTowardsTheLife) {
    Bonus* b = take(Bonus::TYPE_COIN, 0, 0, 3);
    b->show();
    b->increaseLifeCounter();
    b->increaseLifeCounter();
    EXPECT_EQ(b->getGemLifeCounter(), 0u) << "a bonus still appearing does not age";
    ASSERT_GE(loop.runUntil([b] { return b->isIdle(); }), 0);
    for (unsigned hit = 1; hit <= 3; ++hit) {
        // Asked before the hit, so at a life of 3 the counts 0, 1 and 2 are still alive and only
        // the count of 3 expires.
        EXPECT_FALSE(b->isExpired()) << hit;
        b->increaseLifeCounter();
        EXPECT_EQ(b->getGemLifeCounter(), hit);
    }
    EXPECT_TRUE(b->isExpired());
}

TEST_F(BonusTest, AScriptedLifeOfZeroStandsForTwoHits) {
    Bonus* b = take(Bonus::TYPE_COIN, 0, 0, 0);
    EXPECT_EQ(b->getMaxGemLife(), 2u);
}

TEST_F(BonusTest, ACollectedBonusGlidesAfterTheBallUntilItsHidingEnds) {
    Bonus* b = takeIdle(Bonus::TYPE_COIN, 150, 0);
    ball->setPosition(150, 80);
    b->collect(*ball);
    loop.run(3);
    // The ball is straight along y from the bonus, 80 points away, so x must stay put, and a gap
    // under 60 means that more than a quarter of the way is done after 3 frames.
    const double firstGap = std::hypot(b->x() - 150, b->y() - 80);
    EXPECT_LT(firstGap, 80 * 0.75) << "an ease-out glide covers most of the way early";
    EXPECT_NEAR(b->x(), 150, 1e-9);

    // The ball moves on; the next restart of the glide heads for where it is now.
    ball->setPosition(100, 80);
    loop.run(4);
    EXPECT_LT(b->x(), 150 - 1);

    ASSERT_GE(loop.runUntil([b] { return b->parent() == nullptr; }), 0);
    EXPECT_FALSE(pf::Tweens::main().containsTweens(b)) << "the glide stops with the hiding sequence";
    const double xAtEnd = b->x();
    loop.run(40);
    EXPECT_DOUBLE_EQ(b->x(), xAtEnd) << "no restart of the glide is left behind";
}

// ----- placement on the ring -----

struct RingCase {
    const char* name;
    // Decides how form is read: true passes it to CustomForm, false to Polygon.
    bool custom;
    unsigned form;
    // Both bounds belong to the ring, in whole points: the test requires each of them to be drawn
    // at least once.
    unsigned minR, maxR;
};

class BonusRingTest : public BonusTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(BonusRingTest, PlacesOnWholeDegreesAndWholeDistancesWithinTheFiguresRing) {
    const RingCase& c = GetParam();
    std::unique_ptr<Figure> figure = c.custom ? std::unique_ptr<Figure>(std::make_unique<CustomForm>(c.form))
                                              : std::make_unique<Polygon>(c.form);
    Bonus b;
    const std::vector<Ball*> noBalls;
    const std::vector<Bonus*> noBonuses;
    unsigned lowest = 1000, highest = 0;
    // The widest ring here, 121 to 198, has 78 whole distances. If draws fall evenly that is about
    // 38 for each, plenty to reach both ends.
    for (int i = 0; i < 3000; ++i) {
        b.generateFromRandomTemplate(RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1), noBalls, noBonuses,
                                     *figure);
        const double rho = std::hypot(b.x(), b.y());
        ASSERT_NEAR(rho, std::round(rho), 1e-9);
        const double degrees = std::atan2(b.y(), b.x()) * 180 / std::numbers::pi;
        ASSERT_NEAR(degrees, std::round(degrees), 1e-7);
        const auto r = static_cast<unsigned>(std::lround(rho));
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        EXPECT_EQ(b.getLastPlacementDraws(), 1u) << "nothing in the way, so the first draw stands";
    }
    EXPECT_EQ(lowest, c.minR);
    EXPECT_EQ(highest, c.maxR);
}

INSTANTIATE_TEST_SUITE_P(Figures, BonusRingTest,
                         ::testing::Values(RingCase{"Square", false, 4, 121, 176},
                                           RingCase{"Octagon", false, 8, 121, 198},
                                           RingCase{"CustomTriangle", true, CustomForm::TRIANGLE, 121, 143},
                                           RingCase{"Custom0", true, 0, 121, 176}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusTest, APlaceNeverTouchesAnotherBonus) {
    Polygon figure(4);
    std::vector<std::unique_ptr<Bonus>> others;
    std::vector<Bonus*> list;
    // One bonus every 90 degrees at a distance of 150, inside the square's ring of 121 to 176.
    // That leaves free places, so a redraw can get clear; on a ring without any, the search ends
    // touching one, as the crowded test shows.
    for (int k = 0; k < 4; ++k) {
        others.push_back(std::make_unique<Bonus>());
        others.back()->setPosition(150 * std::cos(k * std::numbers::pi / 2),
                                   150 * std::sin(k * std::numbers::pi / 2));
        list.push_back(others.back().get());
    }
    Bonus b;
    unsigned redrawn = 0;
    for (int i = 0; i < 2000; ++i) {
        b.generateFromRandomTemplate(RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1), {}, list, figure);
        for (const Bonus* o : list)
            ASSERT_GT(std::hypot(b.x() - o->x(), b.y() - o->y()), Bonus::BONUS_SIZE);
        redrawn += b.getLastPlacementDraws() - 1;
    }
    EXPECT_GT(redrawn, 0u) << "four bonuses on the ring must have been in the way sometimes";
}

TEST_F(BonusTest, APlaceAvoidsTheBallsPathsAndTakesOneAfterFiveCountedTries) {
    Polygon figure(8);
    // Eight balls at the centre heading every 45°: their paths (two sizes wide) cover the whole ring, so
    // every try is counted and the fifth is taken.
    std::vector<Ball*> around;
    for (int k = 0; k < 8; ++k)
        around.push_back(
            takeBall(0, 0, std::cos(k * std::numbers::pi / 4), std::sin(k * std::numbers::pi / 4)));
    Bonus b;
    for (int i = 0; i < 200; ++i) {
        b.generateFromRandomTemplate(RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1), around, {}, figure);
        ASSERT_EQ(b.getLastPlacementDraws(), Bonus::GEN_ATTEMPS);
    }

    // One ball heading right blocks a good part of the ring; the place lands in its path only when five
    // tries in a row did.
    const std::vector<Ball*> one = {ball};
    // SetUp() gave this ball no speed; its path needs a direction.
    ball->setSpeed(1, 0);
    int inPath = 0, blockedFirstDraws = 0;
    for (int i = 0; i < 2000; ++i) {
        b.generateFromRandomTemplate(RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1), one, {}, figure);
        const bool blocked = GeomUtils::isInPolygon(b.x(), b.y(), ball->getDirPolygon(), 0);
        if (blocked) {
            ++inPath;
            EXPECT_EQ(b.getLastPlacementDraws(), Bonus::GEN_ATTEMPS);
        }
        // With no other bonuses about, a second draw can only mean that the first lay in the path.
        if (b.getLastPlacementDraws() > 1) ++blockedFirstDraws;
    }
    EXPECT_GT(blockedFirstDraws, 300) << "the path covers a fair share of the ring";
    // If the path covered a fifth of the ring, five blocked draws in a row would have a chance of
    // 0.2 to the fifth power, or 0.00032, which is less than one place in 2000.
    EXPECT_LT(inPath, 10);
}

TEST_F(BonusTest, ACrowdedRingEndsTheSearchAfterTheBoundOfFreeRedraws) {
    Polygon figure(4);
    // Bonuses every 20 points across the whole ring: every draw touches one of them.
    std::vector<std::unique_ptr<Bonus>> crowd;
    std::vector<Bonus*> list;
    // The grid runs from -200 to 200 and so reaches past the ring's outer 176. No point in it is
    // farther than about 14.1 from a bonus, half the diagonal of a 20-point cell.
    for (int y = -200; y <= 200; y += 20)
        for (int x = -200; x <= 200; x += 20) {
            crowd.push_back(std::make_unique<Bonus>());
            crowd.back()->setPosition(x, y);
            list.push_back(crowd.back().get());
        }
    Bonus b;
    for (int i = 0; i < 20; ++i) {
        b.generateFromRandomTemplate(RandomBonusTemplate(Bonus::TYPE_COIN, 2, 0, 1), {}, list, figure);
        // Draws that touch a bonus are free up to MAX_FREE_REDRAWS; after that each counts as a
        // try, and the last of the GEN_ATTEMPS is taken although it touches. The place still lies
        // on the ring.
        ASSERT_EQ(b.getLastPlacementDraws(), Bonus::MAX_FREE_REDRAWS + Bonus::GEN_ATTEMPS);
        const double rho = std::hypot(b.x(), b.y());
        EXPECT_GE(rho, 121 - 1e-9);
        EXPECT_LE(rho, 176 + 1e-9);
    }
}

} // namespace
