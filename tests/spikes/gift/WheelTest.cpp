#include "spikes/gift/Wheel.h"

#include "GiftTestSupport.h"
#include "spikes/Config.h"
#include "spikes/Utils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

const std::vector<unsigned> PRIZES(Config::PRIZES.begin(), Config::PRIZES.end());

// Of the 1121 equally likely draws, how many each sector gets: the weights 1, 1, 2, 1, 0.4, 1, 0.4, 1, 2,
// 1, 0.4 counted in hundredths, with the first sector also taking the draw 0.
TEST(WheelDraw, everyOneOfThe1121ValuesFallsOnTheSectorItsWeightGives) {
    ASSERT_EQ(Wheel::getDrawMax(PRIZES), 1120u);
    std::array<int, Wheel::SECTORS> counts{};
    for (unsigned r = 0; r <= 1120; ++r)
        ++counts.at(Wheel::getSectorFor(PRIZES, r));
    const std::array<int, Wheel::SECTORS> expected = {101, 100, 200, 100, 40, 100, 40, 100, 200, 100, 40};
    EXPECT_EQ(counts, expected);

    std::map<unsigned, int> byPrize;
    for (unsigned k = 0; k < Wheel::SECTORS; ++k)
        byPrize[PRIZES[k]] += counts[k];
    EXPECT_EQ(byPrize[100], 201);
    EXPECT_EQ(byPrize[50], 400);
    EXPECT_EQ(byPrize[25], 400);
    EXPECT_EQ(byPrize[10], 120);
}

TEST(WheelDraw, theBoundariesOfTheRunningSums) {
    struct Case {
        unsigned r, sector;
    };
    for (const Case c : {Case{0, 0},
                         {100, 0},
                         {101, 1},
                         {200, 1},
                         {201, 2},
                         {400, 2},
                         {500, 3},
                         {501, 4},
                         {540, 4},
                         {541, 5},
                         {680, 6},
                         {681, 7},
                         {1080, 9},
                         {1081, 10},
                         {1120, 10}})
        EXPECT_EQ(Wheel::getSectorFor(PRIZES, c.r), c.sector) << "r = " << c.r;
    // Past the total no sector is reached: the first one stands in.
    EXPECT_EQ(Wheel::getSectorFor(PRIZES, 1121), 0u);
}

TEST(WheelDraw, weightsFallWithBigPrizesAndWithSmallOnes) {
    EXPECT_DOUBLE_EQ(Wheel::getWeight(100, 100), 1);
    EXPECT_DOUBLE_EQ(Wheel::getWeight(50, 100), 2);
    EXPECT_DOUBLE_EQ(Wheel::getWeight(25, 100), 1);
    EXPECT_DOUBLE_EQ(Wheel::getWeight(10, 100), 0.4);
    // A largest prize below 100 still weighs against 100.
    EXPECT_DOUBLE_EQ(Wheel::getWeight(50, 60), 2);
    EXPECT_DOUBLE_EQ(Wheel::getWeight(200, 200), 1);
}

TEST(WheelDraw, drawsComeFromTheWholeWheel) {
    Utils::seed(11);
    Wheel wheel;
    std::array<int, Wheel::SECTORS> counts{};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const unsigned k = wheel.getNextSector();
        ASSERT_LT(k, Wheel::SECTORS);
        ++counts[k];
    }
    // 10-coin sectors: 40/1121 of the draws each (713 expected; more than six standard deviations apart
    // from a neighbour's 100/1121).
    for (unsigned k : {4u, 6u, 10u})
        EXPECT_NEAR(counts[k], draws * 40.0 / 1121, 160) << k;
    for (unsigned k : {2u, 8u})
        EXPECT_NEAR(counts[k], draws * 200.0 / 1121, 300) << k;
}

TEST(WheelLayout, elevenSectorsInPrizeOrder) {
    Wheel wheel;
    ASSERT_EQ(wheel.getSectors().size(), 11u);
    for (unsigned k = 0; k < 11; ++k)
        EXPECT_EQ(wheel.getSectors()[k]->getRubies(), Config::PRIZES[k]);
}

// Where a point of sector k's picture lies in the wheel's parent, the wheel turned to `angle`.
pf::Point pointOfSector(Wheel& wheel, unsigned k, double x, double y, double angle) {
    wheel.setRotation(angle);
    const Sector& sector = *wheel.getSectors()[k];
    const pf::Matrix m = wheel.transformationMatrix() * sector.transformationMatrix();
    return m.apply(x, y);
}

TEST(WheelSpin, theTargetAngleBringsTheSectorStraightDownToThePointer) {
    Wheel wheel;
    for (unsigned k = 0; k < Wheel::SECTORS; ++k) {
        // The middle of the picture's box, 200 below the centre when the sector points down.
        const pf::Point p = pointOfSector(wheel, k, 84, 100, Wheel::getTargetAngle(k));
        EXPECT_NEAR(p.x, 0, 1e-9) << k;
        EXPECT_NEAR(p.y, 200, 1e-9) << k;
    }
    // At rest, sector 0 lies half a sector clockwise from straight down: to the lower left on screen.
    const pf::Point rest = pointOfSector(wheel, 0, 84, 100, 0);
    EXPECT_LT(rest.x, 0);
    EXPECT_NEAR(std::atan2(-rest.x, rest.y), std::numbers::pi / 11, 1e-9);
}

TEST(WheelSpin, turnsForThreeSecondsEasingOutAndStopsOnTheSector) {
    gifttest::GiftWorld world;
    Wheel wheel;
    int stops = 0;
    wheel.spinTo(3, [&] { ++stops; });
    EXPECT_TRUE(wheel.isSpinning());
    // The angle wraps at half a turn; count the way actually turned frame by frame.
    double turned = 0, last = wheel.rotation();
    auto frame = [&] {
        world.frame();
        double d = wheel.rotation() - last;
        if (d > std::numbers::pi) d -= 2 * std::numbers::pi;
        if (d < -std::numbers::pi) d += 2 * std::numbers::pi;
        turned += d;
        last = wheel.rotation();
    };
    for (int i = 0; i < 60; ++i)
        frame();
    const double afterOneSecond = turned;
    // Three seconds are 180 frames; summed frame times may need one frame more to reach them.
    for (int i = 0; i < 119; ++i)
        frame();
    EXPECT_EQ(stops, 0);
    frame();
    frame();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(wheel.isSpinning());
    EXPECT_NEAR(turned, Wheel::getTargetAngle(3), 1e-6);
    // Three turns less the sector's own angle, most of it in the first second.
    EXPECT_NEAR(turned, 6 * std::numbers::pi - 3.5 * 2 * std::numbers::pi / 11, 1e-6);
    EXPECT_GT(afterOneSecond, 0.6 * turned);
    const pf::Point p = pointOfSector(wheel, 3, 84, 100, wheel.rotation());
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 200, 1e-6);
    world.run(1);
    EXPECT_EQ(stops, 1);
}

TEST(WheelSpin, theAngleStaysWithinAHalfTurnEitherWaySoTheNextSpinTurnsAsFar) {
    gifttest::GiftWorld world;
    Wheel wheel;
    std::vector<double> seen;
    wheel.spinTo(7, nullptr);
    for (int i = 0; i < 200; ++i) {
        world.frame();
        seen.push_back(wheel.rotation());
    }
    for (double a : seen) {
        EXPECT_GE(a, -std::numbers::pi - 1e-9);
        EXPECT_LE(a, std::numbers::pi + 1e-9);
    }
    // A second spin starts from the last result and still ends with its own sector at the pointer.
    wheel.spinTo(2, nullptr);
    world.run(3.1);
    const pf::Point p = pointOfSector(wheel, 2, 84, 100, wheel.rotation());
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, 200, 1e-6);
}

} // namespace
