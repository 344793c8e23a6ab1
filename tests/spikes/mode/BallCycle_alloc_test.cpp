// Counts every heap allocation while a ball flies, bounces and meets changing spikes, after a warm-up: the
// per-frame cycle of a round must not allocate.
#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"
#include "utils/EnterFrameManager.h"

#include "support/CountingAllocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using counting_allocator::g_allocations;
using counting_allocator::g_counting;

namespace {

// One frame of play as the round runs it: move, spike test, wall test and bounce, spike test, recovery.
// A wall hit replaces the spikes.
void frame(Ball& ball, Figure& figure, SpikeHandler& spikes, EnterFrameManager& frames, long& hits) {
    GameClock::advance(1000.0 * Constants::FRAME_TIME);
    figure.rotate(figure.getRotation() + 0.01);
    ball.changePos();
    const unsigned r = static_cast<unsigned>(ball.getRadius());
    spikes.isHitSpike(ball.x(), ball.y(), r, figure.getRotation());
    if (figure.isWallHit(ball)) {
        ball.hitWall(figure);
        ball.increaseSpeed();
        spikes.changeSpikes(5, ball.x(), ball.y(), ball.getSize());
        ++hits;
    }
    spikes.isHitSpike(ball.x(), ball.y(), r, figure.getRotation());
    ball.recoverInside(figure);
    frames.tick();
}

void runCycle(Figure& figure) {
    Constants::setFrameRate(60);
    Utils::seed(3);
    EnterFrameManager frames(nullptr);
    SpikeHandler spikes(figure);
    figure.addSpikeLines(spikes.getLines());
    spikes.prepare();
    Ball* ball = GamePool::getInstance().getBall(0);
    ball->prepareBall(nullptr, ball);
    ball->setSizeMod(1, true);
    long hits = 0;
    for (int i = 0; i < 3000; ++i)
        frame(*ball, figure, spikes, frames, hits);
    const long warmHits = hits;

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 20000; ++i)
        frame(*ball, figure, spikes, frames, hits);
    g_counting = false;

    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 20000 frames";
    EXPECT_GT(hits - warmHits, 100) << "the measured frames must include wall hits and spike changes";
    GamePool::getInstance().putBall(ball);
    spikes.destroy();
}

TEST(BallCycleAlloc, SquareMoveTestBounceAndSpikeChanges) {
    Polygon square(4);
    runCycle(square);
}

TEST(BallCycleAlloc, ConcaveOutlineMoveTestBounceAndSpikeChanges) {
    CustomForm cross(CustomForm::CROSS3);
    runCycle(cross);
}

} // namespace
