// A ball against the walls of a figure that turns: one contact scores once, a wall that comes up against a
// leaving ball pushes it instead of mirroring it back, and a fast turn never leaves the ball outside.
#include "spikes/mode/classic/WallContact.h"

#include "spikes/GamePool.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/ClassicModeTestSupport.h"
#include "spikes/mode/Figure.h"
#include "spikes/mode/classic/Polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace roundtest;

namespace {

constexpr double PIX_TO_RAD = std::numbers::pi / 400;

struct SquareWall : ::testing::Test {
    void SetUp() override {
        Constants::setFrameRate(60);
        ball = GamePool::getInstance().getBall(0);
        ball->prepareBall(nullptr, nullptr);
        ball->setSizeMod(1, true); // radius 43
    }
    void TearDown() override {
        pf::Tweens::main().purge();
        GamePool::getInstance().putBall(ball);
    }
    // The ball overlapping the bottom side (y = 251) by `overlap`, flying with (vx, vy).
    void atBottom(double overlap, double vx, double vy) {
        ball->setPosition(0, Figure::BIG_R - ball->getRadius() + overlap);
        ball->setSpeed(vx, vy);
    }

    Polygon square{4};
    Ball* ball = nullptr;
};

TEST_F(SquareWall, towardsTheSideBouncesAwayFromItPushesAndInContactDeflects) {
    unsigned side = Figure::DIR_NONE;
    atBottom(3, 1, 6);
    ASSERT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Bounce);
    EXPECT_EQ(side, 0u);
    EXPECT_DOUBLE_EQ(ball->getSpeed().y, -6) << "mirrored off the bottom";
    EXPECT_NEAR(ball->y(), Figure::BIG_R - 43 - 3, 1e-9) << "the overlap mirrored inside";
    EXPECT_TRUE(ball->isInContact(0));

    // The wall comes up against the leaving ball: pushed to touch it, its flight unchanged.
    atBottom(5, 1, -6);
    EXPECT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Push);
    EXPECT_DOUBLE_EQ(ball->getSpeed().y, -6);
    EXPECT_NEAR(ball->y(), Figure::BIG_R - 43, 1e-9);

    // Still in contact and tipped towards the wall again: mirrored, but it has scored already.
    atBottom(2, 6, 0.5);
    EXPECT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Deflect);
    EXPECT_DOUBLE_EQ(ball->getSpeed().y, -0.5);

    // Drawn a radius clear of the side, the contact ends and the next meeting scores.
    ball->setPosition(0, Figure::BIG_R - 2 * 43 - 1);
    WallContact::release(*ball, square);
    EXPECT_FALSE(ball->isInContact(0));
    atBottom(2, 0, 6);
    EXPECT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Bounce);
}

TEST_F(SquareWall, aCentrePastTheSideIsPutBackInsideNotFurtherOut) {
    unsigned side = Figure::DIR_NONE;
    // Centre 5 beyond the bottom line, still flying out.
    ball->setPosition(0, Figure::BIG_R + 5);
    ball->setSpeed(0, 6);
    EXPECT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Push);
    EXPECT_NEAR(ball->y(), Figure::BIG_R - 43, 1e-9) << "back inside, touching the side it crossed";
    EXPECT_FALSE(square.isPointOut(ball->x(), ball->y()));
    // The next frame's step into the wall turns it back, without a score: that contact is under way.
    ball->changePos();
    EXPECT_EQ(WallContact::meet(*ball, square, side), WallContact::Outcome::Deflect);
    EXPECT_DOUBLE_EQ(ball->getSpeed().y, -6);
}

TEST_F(SquareWall, largeTurnsAreCutSoTheWallMovesAtMostHalfARadiusPerStep) {
    // The wall at the ball lies at most (distance + 43) from the centre; a step may move it 21.5.
    struct Case {
        double turn, x;
        unsigned steps;
    } cases[] = {
        {0, 200, 1},
        {0.05, 0, 1},  // reach 2.15
        {0.3, 200, 4}, // reach 72.9: 3.39 half radii
        {-0.3, 200, 4},
        {0.5, 300, 8}, // reach 171.5: 7.98
        {std::numbers::pi, 300, 51},
        {6, 300, WallContact::MAX_STEPS},
    };
    for (const Case& c : cases) {
        ball->setPosition(c.x, 0);
        EXPECT_EQ(WallContact::stepsFor(c.turn, *ball), c.steps) << c.turn << " at " << c.x;
    }
}

// Records the side of every hit and every recovery.
struct SideObserver : ClassicMode::Observer {
    void onWallHit(unsigned, unsigned side, unsigned ball) override { hits.push_back({side, ball, frame}); }
    void onRecover(unsigned, bool reset) override { (reset ? resets : recovers)++; }
    struct Hit {
        unsigned side, ball;
        int frame;
    };
    std::vector<Hit> hits;
    int recovers = 0, resets = 0;
    int frame = 0;
};

// Hits of the same ball on the same side within ten frames of the previous one there.
int quickRepeats(const std::vector<SideObserver::Hit>& hits) {
    std::map<std::pair<unsigned, unsigned>, int> last;
    int repeats = 0;
    for (const SideObserver::Hit& h : hits) {
        auto [it, fresh] = last.try_emplace({h.ball, h.side}, h.frame);
        if (!fresh && h.frame - it->second <= 10) ++repeats;
        it->second = h.frame;
    }
    return repeats;
}

// The figure turned at `pointsPerFrame` of drag while an aimed ball flies `frames` frames in it.
SideObserver turnWhileFlying(const LevelTemplate& level, double pointsPerFrame, int frames) {
    RoundWorld w;
    SideObserver seen;
    w.mode->setObserver(&seen);
    w.play(level);
    for (int f = 0; f < frames; ++f) {
        seen.frame = f;
        w.mode->rotate(w.mode->getRotation() + pointsPerFrame * PIX_TO_RAD);
        w.frame();
        const Ball& b = w.ball();
        EXPECT_FALSE(w.mode->getFigure()->isPointOut(b.x(), b.y())) << "frame " << f;
    }
    w.mode->setObserver(nullptr);
    return seen;
}

TEST(WallContactRound, aTurningSquareScoresEachContactOnce) {
    const LevelTemplate level = quietLevel({aimedBall(30)});
    const SideObserver still = turnWhileFlying(level, 0, 3000);
    const SideObserver turning = turnWhileFlying(level, 8, 3000);
    ASSERT_GT(still.hits.size(), 30u);
    EXPECT_EQ(quickRepeats(turning.hits), 0);
    // The ball flies as far either way; the turning walls meet it a little more or less often, never many
    // times per crossing.
    EXPECT_LT(turning.hits.size(), 2 * still.hits.size());
    EXPECT_EQ(turning.recovers + turning.resets, 0);
}

TEST(WallContactRound, aFastTurnOfAConcaveOutlineNeverLeavesTheBallOutside) {
    // The cross with four concave corners, turned by 40 points of drag a frame, the most a finger manages.
    LevelTemplate::Attributes cross = squareLevel(0, false);
    cross.type = ClassicMode::TYPE_CUSTOM;
    cross.form = 4;
    std::map<unsigned, HitTemplate> hits;
    hits[100000] = HitTemplate(100000, {}, {});
    for (int degrees : {10, 45, 80}) {
        const LevelTemplate level(cross, {aimedBall(degrees)}, hits, true, {}, {}, {1}, {101});
        const SideObserver seen = turnWhileFlying(level, 40, 1500);
        EXPECT_EQ(seen.resets, 0) << degrees;
        EXPECT_EQ(seen.recovers, 0) << degrees;
    }
}

// Frames in which one ball scored more than once.
int framesWithTwoHits(const std::vector<SideObserver::Hit>& hits) {
    std::map<std::pair<unsigned, int>, int> perFrame;
    for (const SideObserver::Hit& h : hits)
        ++perFrame[{h.ball, h.frame}];
    int n = 0;
    for (const auto& [key, count] : perFrame)
        n += count > 1;
    return n;
}

// A concave corner met while the figure turns: the turn is played in steps and the ball touches both sides
// of the corner at once. That is one contact, one point, whichever side each step finds first.
TEST(WallContactRound, aConcaveCornerScoresOnceAtATime) {
    LevelTemplate::Attributes cross = squareLevel(0, false);
    cross.type = ClassicMode::TYPE_CUSTOM;
    cross.form = 4;
    std::map<unsigned, HitTemplate> hits;
    hits[100000] = HitTemplate(100000, {}, {});
    int doubles = 0;
    std::size_t all = 0;
    for (double pointsPerFrame : {-24.0, 12.0, 40.0})
        for (int degrees : {10, 30, 45, 60, 80}) {
            const LevelTemplate level(cross, {aimedBall(degrees)}, hits, true, {}, {}, {1}, {101});
            const SideObserver seen = turnWhileFlying(level, pointsPerFrame, 3000);
            doubles += framesWithTwoHits(seen.hits);
            all += seen.hits.size();
        }
    EXPECT_GT(all, 300u);
    EXPECT_EQ(doubles, 0) << "frames in which a ball scored twice";
}

} // namespace
