/*
 * Exercises a ball outside a running round: its size and speed factors, the half-second ramp to
 * full speed, bounces, stepping back, recovery into a figure, and the smash. The fixture borrows a
 * ball from the shared pool and hands it back afterwards, so what a test leaves on the ball, the
 * tweens or the frame rate must be undone. Time is moved by hand through separate calls: tweens
 * carry the size animation, rampStep the speed ramp, changePos the flight, and the frame manager's
 * ticks the smash.
 */
#include "spikes/mode/Ball.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/parser/BallTemplate.h"
#include "utils/EnterFrameManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double EPS = 1e-9;

class BallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Constants::setFrameRate(60);
        Utils::seed(7);
        ball = GamePool::getInstance().getBall(0);
    }
    // The picture lives on with the pooled ball, so a size tween still running could go on
    // resizing it in a later test. The frame rate is global, and some tests leave it at 30.
    void TearDown() override {
        pf::Tweens::main().removeTweens(&ball->getPicture());
        ball->prepareBall();
        GamePool::getInstance().putBall(ball);
        Constants::setFrameRate(60);
    }
    // Game frames: the tweens (the size animation) and the round's per-frame step of the speed ramp.
    void advance(double seconds) {
        // Rounding keeps a product that lands just under a whole number from losing a frame.
        const int steps = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < steps; ++i) {
            pf::Tweens::main().advanceTime(1.0 / 60);
            ball->rampStep();
        }
    }
    // Length of the base speed, without the speed factor: a ball at factor 1.21 still measures 6.5
    // at 60 frames per second.
    double speedLength() const { return std::hypot(ball->getSpeed().x, ball->getSpeed().y); }

    EnterFrameManager frames{nullptr};
    Ball* ball = nullptr;
};

TEST_F(BallTest, SizeClamps) {
    // Rows hold the factor asked for, the factor kept and the diameter. Factors stay within 0.55
    // and 1.8, and the diameter is 86 times the factor, rounded to nearest: 1.8 gives 154.8, so
    // 155.
    struct Case {
        double mod, sizeMod;
        unsigned size;
    } cases[] = {{2, 1.8, 155}, {0.5, 0.55, 47}, {1, 1, 86}, {0.9, 0.9, 77}, {1.3, 1.3, 112}};
    for (const Case& c : cases) {
        ball->setSizeMod(c.mod, true);
        EXPECT_DOUBLE_EQ(ball->getSizeMod(), c.sizeMod) << c.mod;
        EXPECT_EQ(ball->getSize(), c.size) << c.mod;
        EXPECT_DOUBLE_EQ(ball->getRadius(), c.size / 2.0);
        EXPECT_NEAR(ball->getPicture().width(), c.size, 1e-9);
        EXPECT_DOUBLE_EQ(ball->pivotX(), c.size / 2.0);
    }
    // Growing at the upper limit changes nothing; passing true shrinks by one step of 0.15.
    ball->setSizeMod(1.8, true);
    ball->changeSize(false);
    EXPECT_DOUBLE_EQ(ball->getSizeMod(), 1.8);
    ball->changeSize(true);
    EXPECT_NEAR(ball->getSizeMod(), 1.65, 1e-12);
}

TEST_F(BallTest, SizeTweenReportsTheNewSizeAtOnce) {
    ball->setSizeMod(1, true);
    // One step up is 1.15, and 86 times that is 98.9, so 99. The size jumps there while the
    // picture still grows from 86; the pivot follows the picture's width, which keeps the drawing
    // centred.
    ball->changeSize(false);
    EXPECT_EQ(ball->getSize(), 99u);
    EXPECT_NEAR(ball->getPicture().width(), 86, 1e-9);
    advance(0.25);
    EXPECT_GT(ball->getPicture().width(), 86);
    EXPECT_LT(ball->getPicture().width(), 99);
    EXPECT_NEAR(ball->pivotX(), ball->getPicture().width() / 2, 1e-9);
    advance(0.3);
    EXPECT_NEAR(ball->getPicture().width(), 99, 1e-9);
    EXPECT_NEAR(ball->pivotX(), 49.5, 1e-9);
}

TEST_F(BallTest, SpeedClampsAndUnclampedTemplateSpeed) {
    ball->prepareBall();
    EXPECT_DOUBLE_EQ(ball->getSpeedModDelta(), 0.035);
    // Thirteen default steps give 1 + 13 × 0.035 = 1.455, still below the limit of 1.5.
    for (int i = 0; i < 13; ++i)
        ball->increaseSpeed();
    EXPECT_NEAR(ball->getSpeedMod(), 1.455, 1e-12);
    ball->increaseSpeed(5);
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 1.5);
    ball->decreaseSpeed(100);
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 0.9);

    const BallTemplate fast(1, 2, 0.02, 0, true);
    ball->prepareBall(&fast);
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 2) << "the template's speed is not clamped";
    EXPECT_DOUBLE_EQ(ball->getSpeedModDelta(), 0.02);
    // The limit applies at the next change: 2 + 0.02 is cut to 1.5, so this speed-up slows the
    // ball.
    ball->increaseSpeed();
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 1.5);
}

TEST_F(BallTest, theSpeedRampCountsGameFramesNotPassedTime) {
    const BallTemplate down(0.9, 1.1, 0.015, 90, false);
    ball->prepareBall(&down);
    // A window's long frame passes time for the animations but is one frame of play like any other.
    pf::Tweens::main().advanceTime(0.4);
    EXPECT_EQ(ball->getSpeed().y, 0);
    for (int f = 0; f < 15; ++f)
        ball->rampStep();
    EXPECT_GT(ball->getSpeed().y, 0);
    EXPECT_LT(ball->getSpeed().y, 6.5);
    for (int f = 0; f < 15; ++f)
        ball->rampStep();
    EXPECT_NEAR(ball->getSpeed().y, 6.5, 1e-12) << "half a second of frames at 60 per second";
}

TEST_F(BallTest, RampUpAndFixedDirection) {
    const BallTemplate down(0.9, 1.1, 0.015, 90, false);
    ball->prepareBall(&down);
    EXPECT_EQ(ball->getSpeed().x, 0);
    EXPECT_EQ(ball->getSpeed().y, 0);
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 1.1);
    advance(0.25);
    EXPECT_GT(ball->getSpeed().y, 0);
    EXPECT_LT(ball->getSpeed().y, 6.5);
    advance(0.3);
    EXPECT_NEAR(ball->getSpeed().x, 0, 1e-12);
    EXPECT_NEAR(ball->getSpeed().y, 6.5, 1e-12);
    // The template's size comes in with the size animation.
    EXPECT_EQ(ball->getSize(), 77u);
    EXPECT_NEAR(ball->getPicture().width(), 77, 1e-9);
}

TEST_F(BallTest, WallBeforeTheRampEndsKeepsThePartSpeed) {
    Polygon square(4);
    ball->prepareBall();
    ball->setSizeMod(1, true);
    advance(0.1);
    const double partial = speedLength();
    ASSERT_GT(partial, 0);
    ASSERT_LT(partial, 6.5);
    // The wall lies 251 from the centre, so a ball of radius 43 placed 40 short of it reaches 3
    // past it.
    ball->setPosition(0, 251 - 40);
    ASSERT_TRUE(square.isWallHit(*ball));
    ball->hitWall(square);
    EXPECT_TRUE(ball->isFirstHit());
    // One second is twice the ramp's length, yet the speed must not grow: the hit ended the ramp.
    advance(1);
    EXPECT_NEAR(speedLength(), partial, 1e-9);
}

TEST_F(BallTest, BounceMirrorsTheOverlapAndTheNormalComponent) {
    Polygon square(4);
    ball->setSizeMod(1, true);
    ball->setSpeed(3, 4);
    ball->setPosition(10, 251 - 40);
    ASSERT_TRUE(square.isWallHit(*ball));
    ball->hitWall(square);
    EXPECT_NEAR(ball->x(), 10, EPS);
    // The overlap of 3 is mirrored, which leaves the centre 43 + 3 = 46 from the wall.
    EXPECT_NEAR(251 - ball->y(), 46, EPS);
    EXPECT_NEAR(ball->getSpeed().x, 3, EPS);
    EXPECT_NEAR(ball->getSpeed().y, -4, EPS);

    // Off the right side of a turned square: the normal is the turned x axis.
    square.rotate(0.5);
    const double nx = std::cos(0.5), ny = std::sin(0.5);
    ball->setPosition((251 - 40) * nx, (251 - 40) * ny);
    // The speed is 5 along the normal and 2 along the wall, so projecting the result back onto
    // these axes must give -5 and 2.
    ball->setSpeed(5 * nx - 2 * ny, 5 * ny + 2 * nx);
    ASSERT_EQ(square.getDirection(*ball), 3u);
    ball->hitWall(square);
    EXPECT_NEAR(ball->x() * nx + ball->y() * ny, 251 - 46, 1e-9);
    EXPECT_NEAR(ball->getSpeed().x * nx + ball->getSpeed().y * ny, -5, 1e-9);
    EXPECT_NEAR(-ball->getSpeed().x * ny + ball->getSpeed().y * nx, 2, 1e-9);
}

TEST_F(BallTest, HistoryAndRevert) {
    ball->prepareBall();
    ball->setSpeed(2, 1);
    ball->revertPos();
    EXPECT_EQ(ball->x(), 0);
    ball->changePos();
    EXPECT_FALSE(ball->canRevert());
    ball->revertPos();
    EXPECT_NEAR(ball->x(), 2, EPS) << "one stored position is too little to step back";
    EXPECT_NEAR(ball->getSpeed().x, 2, EPS);
    ball->changePos();
    ball->changePos();
    EXPECT_NEAR(ball->x(), 6, EPS);
    ASSERT_EQ(ball->getHistory().size(), 3u);
    // The stored x values are 2, 4 and 6. Stepping back drops the two newest and keeps 2 as the
    // remaining entry.
    ball->revertPos();
    // Two stored positions back, flying the other way.
    EXPECT_NEAR(ball->x(), 2, EPS);
    EXPECT_NEAR(ball->y(), 1, EPS);
    EXPECT_NEAR(ball->getSpeed().x, -2, EPS);
    EXPECT_NEAR(ball->getSpeed().y, -1, EPS);
    EXPECT_EQ(ball->getHistory().size(), 1u);
    // The history is capped at six positions, so a long flight cannot make it grow.
    for (int i = 0; i < 20; ++i)
        ball->changePos();
    EXPECT_EQ(ball->getHistory().size(), 6u);
    EXPECT_EQ(ball->getDirPolygon().size(), 4u);
}

TEST_F(BallTest, RecoveryStepsBackOrResetsToTheCentre) {
    Polygon square(4);
    ball->prepareBall(nullptr, ball);
    ball->setSpeed(0, 20);
    ball->setPosition(0, 200);
    EXPECT_EQ(ball->recoverInside(square), Ball::RECOVER_NONE);
    for (int i = 0; i < 3; ++i)
        ball->changePos(); // 220, 240, 260: outside
    ASSERT_TRUE(square.isPointOut(ball->x(), ball->y()));
    EXPECT_EQ(ball->recoverInside(square), Ball::RECOVER_STEPPED);
    EXPECT_NEAR(ball->y(), 220, EPS);
    EXPECT_NEAR(ball->getSpeed().y, -20, EPS);
    // Nothing remembered to step back to: the centre.
    ball->prepareBall(nullptr, ball);
    ball->setPosition(0, 300);
    EXPECT_EQ(ball->recoverInside(square), Ball::RECOVER_RESET);
    EXPECT_EQ(ball->x(), 0);
    EXPECT_EQ(ball->y(), 0);
}

TEST_F(BallTest, SplitBallTakesTheParentsFactorsAndFliesAtOnce) {
    // The fixture's ball is in use, so this is a second one, which the test must put back itself.
    Ball* parent = GamePool::getInstance().getBall(0);
    const BallTemplate tmpl(1.3, 1.2, 0.01, 0, true);
    parent->prepareBall(&tmpl);
    parent->increaseSpeed();
    ball->prepareBall(nullptr, parent);
    EXPECT_DOUBLE_EQ(ball->getSizeMod(), 1.3);
    EXPECT_EQ(ball->getSize(), 112u);
    EXPECT_NEAR(ball->getPicture().width(), 112, 1e-9);
    // The parent's 1.2 plus one step of 0.01. The factors carry over but the step does not: it
    // returns to the default 0.035.
    EXPECT_DOUBLE_EQ(ball->getSpeedMod(), 1.21);
    EXPECT_DOUBLE_EQ(ball->getSpeedModDelta(), 0.035);
    EXPECT_NEAR(speedLength(), 6.5, 1e-12);
    GamePool::getInstance().putBall(parent);
}

TEST_F(BallTest, RandomDirectionsAreUnitTimesSpeed) {
    for (int i = 0; i < 50; ++i) {
        // Naming the ball as its own parent skips the ramp, so the full speed is there at once.
        ball->prepareBall(nullptr, ball);
        EXPECT_NEAR(speedLength(), 6.5, 1e-12);
    }
    // Speed is counted per frame: 6.5 at 60 and 13 at 30 both cover 390 a second.
    Constants::setFrameRate(30);
    ball->prepareBall(nullptr, ball);
    EXPECT_NEAR(speedLength(), 13, 1e-12);
}

// Counts ticks through one smash: the pieces fly for fps ticks, and the next tick ends it,
// restores the picture and runs the callback.
void runSmash(Ball* ball, EnterFrameManager& frames, unsigned fps) {
    Constants::setFrameRate(fps);
    ball->setSizeMod(1, true);
    bool done = false;
    ball->smash([&] { done = true; });
    ASSERT_TRUE(ball->isSmashed());
    const double x0 = ball->getFragment(3).x(), y0 = ball->getFragment(3).y();
    EXPECT_DOUBLE_EQ(x0, 29);
    EXPECT_DOUBLE_EQ(y0, 29);
    const pf::Point v = ball->getFragmentSpeed(3);
    EXPECT_GE(v.x, -10);
    EXPECT_LT(v.x, 10);
    // The fall per step doubles at half the frame rate, while the range checked for the starting
    // speed stays the same.
    const double g = fps == 30 ? 1.6 : 0.8;
    for (int n = 1; n <= 10; ++n) {
        frames.tick();
        // Uniform fall: after n steps y has moved n·vy + g·n²/2.
        EXPECT_NEAR(ball->getFragment(3).y(), y0 + n * v.y + g * n * n / 2, 1e-9) << n;
        EXPECT_NEAR(ball->getFragment(3).x(), x0 + n * v.x, 1e-9);
    }
    EXPECT_DOUBLE_EQ(ball->getPicture().alpha(), 0);
    for (unsigned n = 11; n <= fps; ++n)
        frames.tick();
    EXPECT_FALSE(done);
    EXPECT_TRUE(ball->isSmashed());
    // After fps ticks the fade stands at (fps - 1) / fps, so a trace is left: about 0.065 at 60
    // and 0.127 at 30.
    EXPECT_NEAR(ball->getFragment(0).alpha(), 1 - std::pow((fps - 1.0) / fps, 4), 1e-12);
    frames.tick();
    EXPECT_TRUE(done) << "the callback runs once a second of steps has gone by";
    EXPECT_FALSE(ball->isSmashed());
    EXPECT_DOUBLE_EQ(ball->getPicture().alpha(), 1);
    frames.tick();
}

TEST_F(BallTest, SmashAtSixtyFramesPerSecond) {
    runSmash(ball, frames, 60);
}
TEST_F(BallTest, SmashAtThirtyFramesPerSecond) {
    runSmash(ball, frames, 30);
}

TEST_F(BallTest, SmashWithoutCallbackReturnsTheBallToThePool) {
    pf::Sprite layer;
    layer.addChild(ball);
    ball->smash();
    // Sixty-one ticks: sixty steps and the one that finishes.
    for (int i = 0; i <= 60; ++i)
        frames.tick();
    EXPECT_EQ(ball->parent(), nullptr);
    GamePool& pool = GamePool::getInstance();
    const auto& inUse = pool.getBallsInUse();
    EXPECT_EQ(std::find(inUse.begin(), inUse.end(), ball), inUse.end());
    // This also takes the ball out again, so TearDown returns one that is in use.
    ASSERT_EQ(pool.getBall(0), ball) << "the last ball filed is the first handed out";
}

} // namespace
