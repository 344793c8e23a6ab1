// The simulated player's view of the round: where a ball meets the wall, and how much clear wall it has.
#include "app/Bot.h"
#include "app/Constants.h"
#include "spikes/GamePool.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/ClassicModeTestSupport.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A square of half-side 251 with its bottom side horizontal, and one ball at rest at its centre.
struct SquareFixture : ::testing::Test {
    void SetUp() override {
        Constants::setFrameRate(60);
        ball = GamePool::getInstance().getBall(0);
        ball->prepareBall(nullptr, ball);
        ball->setSizeMod(1, true);
        ball->setPosition(0, 0);
    }
    void TearDown() override { GamePool::getInstance().putBall(ball); }

    Polygon square{4};
    Ball* ball = nullptr;
    Bot bot;
};

TEST_F(SquareFixture, straightDownMeetsTheBottomSideAfterTheGapLessTheRadius) {
    ball->setSpeed(0, 5);
    Bot::Impact impact;
    ASSERT_TRUE(bot.findImpact(*ball, square, 0, impact));
    const auto& v = square.getVerticies();
    const pf::Point& a = v[impact.side];
    const pf::Point& b = v[(impact.side + 1) % v.size()];
    // The side found is the horizontal one below the centre.
    EXPECT_NEAR(a.y, 251, 1e-6);
    EXPECT_NEAR(b.y, 251, 1e-6);
    EXPECT_NEAR(impact.frames, (251 - ball->getRadius()) / 5, 1e-6);
    EXPECT_NEAR(impact.along, 251, 1e-6);
}

} // namespace

namespace {

TEST_F(SquareFixture, clearanceIsNegativeOnASpikeAndTurningFindsClearWall) {
    ball->setSpeed(0, 5);
    Bot::Impact straight;
    ASSERT_TRUE(bot.findImpact(*ball, square, 0, straight));
    SpikeHandler spikes(square);
    spikes.prepare();
    // A spike right where the ball would land.
    const auto x = static_cast<unsigned>(straight.along - Spike::BASE_WIDTH / 2);
    std::vector<SpikeTemplate> one = {SpikeTemplate(1, straight.side, x)};
    spikes.changeSpikesFromTemplate(&one);
    ASSERT_EQ(spikes.getSpikes().size(), 1u);
    EXPECT_LT(bot.clearance(straight, ball->getRadius(), square, spikes), 0);

    Bot::Impact turned;
    ASSERT_TRUE(bot.findImpact(*ball, square, 0.5, turned));
    EXPECT_EQ(turned.side, straight.side);
    EXPECT_GT(bot.clearance(turned, ball->getRadius(), square, spikes), Bot::SAFE_MARGIN);
    spikes.destroy();
}

// The round draws from a seed of its own: the bot is held to a handful of them, not to one lucky stream.
TEST(Bot, turnsNoFasterThanAFingerAndKeepsTheBallAlive) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        roundtest::RoundWorld w;
        const LevelTemplate level = roundtest::spikyLevel({roundtest::randomBall()}, 3);
        w.mode->setNextRoundSeed(seed);
        w.play(level);
        Bot bot;
        for (int f = 0; f < 3000 && w.mode->isRunning() && w.observer.deaths.empty(); ++f) {
            const double before = w.mode->getRotation();
            const double after = bot.decide(*w.mode);
            ASSERT_LE(std::fabs(after - before), Bot::MAX_TURN + 1e-12) << "seed " << seed << ", frame " << f;
            w.mode->rotate(after);
            w.frame();
        }
        EXPECT_TRUE(w.observer.deaths.empty()) << "three spikes a hit for fifty seconds, seed " << seed;
        EXPECT_GT(w.mode->getScore(), 20u) << "seed " << seed;
    }
}

} // namespace
