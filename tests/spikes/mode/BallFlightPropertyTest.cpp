// Balls flying for a long time in every built-in figure while the figure turns as fast as a finger can turn
// it. After the round's recovery rule (step back while outside, else back to the centre) a ball's centre must
// always end the frame inside the outline, and bouncing must never change the speed of a ball.
#include "FigureTestSupport.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/parser/BallTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr long TOTAL_FRAMES = 1'000'000;
// A finger moves at most 40 points per frame; each point turns the figure by π/400.
constexpr double MAX_TRAVEL = 40;
constexpr double RADIANS_PER_POINT = std::numbers::pi / 400;

struct Recovery {
    long needed = 0;
    long resets = 0;
};

// The round's step 7, as the ball carries it out.
void recover(Ball& ball, const Figure& figure, Recovery& r) {
    const int result = ball.recoverInside(figure);
    if (result != Ball::RECOVER_NONE) ++r.needed;
    if (result == Ball::RECOVER_RESET) ++r.resets;
}

TEST(BallFlightProperty, CentreNeverEndsAFrameOutsideAnyFigure) {
    Constants::setFrameRate(60);
    Utils::seed(20240601);
    const auto kinds = builtInFigures();
    const long perFigure = TOTAL_FRAMES / static_cast<long>(kinds.size()) + 1;
    const double sizes[] = {0.8, 0.9, 1.0, 1.2, 1.3, 1.8, 0.55};
    long frames = 0, hits = 0;
    Recovery total;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        auto figure = makeFigure(kinds[k]);
        Ball* ball = GamePool::getInstance().getBall(0);
        const BallTemplate tmpl(sizes[k % 7], 1.3, 0.03, 0, true);
        ball->prepareBall(&tmpl);
        Recovery r;
        double speed = -1;
        for (long f = 0; f < perFigure; ++f, ++frames) {
            figure->rotate(figure->getRotation() +
                           Utils::getRandomNumber(-MAX_TRAVEL, MAX_TRAVEL) * RADIANS_PER_POINT);
            pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
            ball->rampStep();
            ball->changePos();
            if (figure->isWallHit(*ball)) {
                ball->hitWall(*figure);
                ball->increaseSpeed();
                ++hits;
                const double now = std::hypot(ball->getSpeed().x, ball->getSpeed().y);
                if (speed < 0) speed = now;
                ASSERT_NEAR(now, speed, 1e-6) << kinds[k].name << " frame " << f;
            }
            recover(*ball, *figure, r);
            ASSERT_TRUE(std::isfinite(ball->x()) && std::isfinite(ball->y()))
                << kinds[k].name << " frame " << f;
            ASSERT_FALSE(figure->isPointOut(ball->x(), ball->y())) << kinds[k].name << " frame " << f;
            // A size bonus now and then, so every ball size meets every outline.
            if (f % 5000 == 4999) ball->changeSize(f % 10000 == 4999);
        }
        std::printf("[ flight ] %-9s recoveries %6ld (%.4f%% of frames), resets to centre %ld\n",
                    kinds[k].name.c_str(), r.needed, 100.0 * r.needed / perFigure, r.resets);
        total.needed += r.needed;
        total.resets += r.resets;
        ball->prepareBall();
        GamePool::getInstance().putBall(ball);
    }
    std::printf("[ flight ] %ld frames, %ld wall hits, recovery in %ld frames (%.4f%%), %ld resets\n", frames,
                hits, total.needed, 100.0 * total.needed / frames, total.resets);
    EXPECT_GE(frames, TOTAL_FRAMES);
    EXPECT_GT(hits, frames / 200);
}

} // namespace
