/*
 * Tests how spikes are placed on a figure's sides, grow, hit a ball, retract and return to the
 * pool. A test builds a handler on a figure, places spikes at random with changeSpikes or from a
 * list with changeSpikesFromTemplate, then moves the growth on, by animationStep directly or by
 * ticks of the scheduler. Spikes being replaced stay in the list as hiding until that animation
 * has run, so the order change, animate, check matters. Places count along a side from its first
 * vertex; on side 0, the bottom one, that is from right to left.
 */
#include "spikes/mode/SpikeHandler.h"

#include "FigureTestSupport.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/Spike.h"
#include "spikes/parser/SpikeTemplate.h"
#include "utils/EnterFrameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The manager is a member, so it exists before a test's handlers and outlives them. Handlers are
// not given it, yet its ticks drive their growth.
class SpikeHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Placement is random and changes are limited by time, and both sources are global: a
        // fixed seed and a clock at 0 make each test repeatable and independent of the ones before
        // it.
        Utils::seed(11);
        GameClock::set(0);
    }
    // Runs the whole growth animation: seven steps, percent 0 to 1.
    void finishAnimation(SpikeHandler& h) {
        // The bound is inclusive because the first step is percent 0; stopping one earlier would
        // leave the spikes at 5/6 and the retracting ones still in the list.
        for (unsigned i = 0; i <= SpikeHandler::SPIKE_TIME; ++i)
            h.animationStep();
    }
    EnterFrameManager frames{nullptr};
};

// First and last place only, (0, 0) for an empty list. Gaps do not show, which is why the tests
// check the size as well: 45 to 415 without a gap is 371 places.
std::pair<unsigned, unsigned> range(const std::vector<unsigned>& c) {
    return c.empty() ? std::pair<unsigned, unsigned>{0, 0} : std::pair{c.front(), c.back()};
}

TEST_F(SpikeHandlerTest, CandidateRanges) {
    Polygon square(4);
    SpikeHandler onSquare(square);
    // With spikes 43 wide on a side of 502, positions 44 to 458 are free. A spike needs the
    // position before it free too, so the first place is 45, and the last is 458 − 43 = 415.
    const auto& sq = onSquare.findCandidates(0, false, 0, 0);
    EXPECT_EQ(range(sq), std::pair(45u, 415u));
    EXPECT_EQ(sq.size(), 371u);

    Polygon octagon(8);
    SpikeHandler onOctagon(octagon);
    ASSERT_NEAR(octagon.getSegments()[0], 271.68, 0.01);
    // At factor 2 a spike is 86 wide, so positions 87 to 185 are free on a side of 271.68: places
    // run from 88 to 185 − 86 = 99.
    onOctagon.setSizeModFromRandomTemplate(2);
    const auto& oc = onOctagon.findCandidates(3, false, 0, 0);
    EXPECT_EQ(range(oc), std::pair(88u, 99u));
    EXPECT_EQ(oc.size(), 12u);

    TestOutline tall({{-50, -150}, {50, -150}, {50, 150}, {-50, 150}});
    ASSERT_DOUBLE_EQ(tall.getSegments()[0], 100);
    SpikeHandler onTall(tall);
    // Positions 44 to 56 are too short a run for a spike of 43, but the side is longer than 2 · 43
    // = 86, so it gets one spike in the middle: (100 − 43) / 2 = 28.5, rounded to 29.
    EXPECT_EQ(onTall.findCandidates(0, false, 0, 0), std::vector<unsigned>{29});
    // The single middle place is lost to a spare range over it.
    EXPECT_TRUE(onTall.findCandidates(0, true, 20, 40).empty());
    // A side no longer than two spike widths gets none.
    onTall.setSizeModFromRandomTemplate(1.2);
    EXPECT_TRUE(onTall.findCandidates(0, false, 0, 0).empty());
}

TEST_F(SpikeHandlerTest, SpareRangeSplitsTheRun) {
    Polygon square(4);
    SpikeHandler h(square);
    // Free positions 44..458 minus 200..300: runs 44..199 and 301..458.
    const auto& c = h.findCandidates(0, true, 200, 300);
    ASSERT_FALSE(c.empty());
    EXPECT_EQ(c.front(), 45u);
    EXPECT_EQ(c.back(), 415u);
    // The same rule applies to each run: the first ends at 199 − 43 = 156, and the second begins
    // one past its first free position, at 302.
    EXPECT_EQ(std::count(c.begin(), c.end(), 156u), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), 157u), 0);
    EXPECT_EQ(std::count(c.begin(), c.end(), 301u), 0);
    EXPECT_EQ(std::count(c.begin(), c.end(), 302u), 1);
}

TEST_F(SpikeHandlerTest, NoNewSpikeNextToTheBall) {
    Polygon square(4);
    SpikeHandler h(square);
    h.prepare();
    // The ball's centre 50 above the bottom side (side 0, running right to left), diameter 77.
    const double bx = 60, by = 251 - 50;
    // u = 191, so with a diameter of 77 no spike on side 0 may reach into 114 to 268.
    const double u = 251 - bx; // along side 0 from vertex 0 (251, 251)
    int onSide0 = 0;
    for (int round = 0; round < 300; ++round) {
        // A change within 500 ms of the last one is ignored, so without this step the rounds would
        // keep testing the same set.
        GameClock::advance(500);
        h.changeSpikes(4, bx, by, 77);
        finishAnimation(h);
        for (const Spike* s : h.getSpikes()) {
            if (s->direction != 0) continue;
            ++onSide0;
            // The side's end points come from cos and sin, so u carries rounding in the last digits.
            const double slack = 1e-6;
            const bool clear = s->x + s->width < u - 77 + slack || s->x > u + 77 - slack;
            EXPECT_TRUE(clear) << "spike at " << s->x << " covers the ball's stretch";
        }
    }
    // Guards against an empty pass: the check above proves nothing if hardly any spike ever lands
    // on side 0.
    EXPECT_GT(onSide0, 50);
    h.destroy();
}

TEST_F(SpikeHandlerTest, ChangeGuardAndPlacementRules) {
    Polygon square(4);
    SpikeHandler h(square);
    h.prepare();
    GameClock::advance(500);
    h.changeSpikes(3, 0, 0, 86);
    EXPECT_EQ(h.getSpikes().size(), 3u);
    finishAnimation(h);
    // A copy of the pointers, so the comparison below is about the very same spikes in the same
    // order, not merely the same number.
    const auto before = h.getSpikes();
    GameClock::advance(499);
    h.changeSpikes(3, 0, 0, 86);
    EXPECT_EQ(h.getSpikes(), before) << "within 500 ms a change of three changes nothing";
    for (const Spike* s : before)
        EXPECT_TRUE(s->isShowing());
    // The clock still stands 499 ms after the accepted change, so this shows that a count of none
    // is not held back by the guard.
    h.changeSpikes(0, 0, 0, 86);
    for (const Spike* s : h.getSpikes())
        EXPECT_TRUE(s->isHiding());
    finishAnimation(h);
    EXPECT_TRUE(h.getSpikes().empty()) << "a change of none always clears";

    // Many spikes: one set never overlaps, and each keeps a spike width from both ends of its side.
    GameClock::advance(500);
    h.changeSpikes(12, 0, 0, 86);
    for (const Spike* a : h.getSpikes()) {
        EXPECT_GE(a->x, 44);
        EXPECT_LE(a->x + 43, 502 - 43);
        EXPECT_EQ(a->width, 43u);
        EXPECT_EQ(a->height, 36u);
        // The comparisons are strict: spikes that merely touch, one ending where the next begins,
        // fail too.
        for (const Spike* b : h.getSpikes())
            if (a != b && a->direction == b->direction)
                EXPECT_TRUE(a->x + a->width < b->x || b->x + b->width < a->x);
    }
    h.destroy();
}

TEST_F(SpikeHandlerTest, LeavingSpikesHoldTheirPlacesUntilRemoved) {
    Polygon square(4);
    SpikeHandler h(square);
    h.prepare();
    GameClock::advance(500);
    h.changeSpikes(6, 0, 0, 86);
    finishAnimation(h);
    // Pointers are kept past the spikes' removal. They can still be read then because removed
    // spikes go back to the pool instead of being deleted.
    const auto old = h.getSpikes();
    GameClock::advance(500);
    h.changeSpikes(6, 0, 0, 86);
    for (const Spike* n : h.getSpikes()) {
        // The list now holds both sets; the hiding ones are the old set itself and would collide
        // with their own places.
        if (n->isHiding()) continue;
        for (const Spike* o : old)
            if (o->direction == n->direction) EXPECT_TRUE(n->x + n->width < o->x || o->x + o->width < n->x);
    }
    finishAnimation(h);
    for (const Spike* s : h.getSpikes())
        EXPECT_TRUE(s->isShowing());
    // A returned spike is idle and on no side, ready to be handed out again.
    for (const Spike* o : old) {
        EXPECT_EQ(o->getState(), Spike::STATE_IDLE);
        EXPECT_EQ(o->direction, Spike::DIR_NONE);
    }
    h.destroy();
}

TEST_F(SpikeHandlerTest, GrowingSpikeKillsFromHalfItsHeight) {
    Polygon square(4);
    SpikeHandler h(square);
    // A template is given as size, side and place along the side.
    const std::vector<SpikeTemplate> one = {SpikeTemplate(1, 0, 200)};
    h.changeSpikesFromTemplate(&one);
    const Spike& s = *h.getSpikes().at(0);
    // Side 0 runs from (251, 251) to the left: the spike's middle stands at x = 251 − 200 − 21.5.
    const double mx = 251 - 200 - 21.5;
    const double by = 251 - 12;
    // At step 2 the spike is 12 high and its tip just reaches the ball's centre, 12 above the
    // side, yet it does not hit. Hits begin at step 3, with 18 of 36.
    const bool expected[] = {false, false, false, true, true, true, true};
    for (unsigned step = 0; step <= SpikeHandler::SPIKE_TIME; ++step) {
        h.animationStep();
        EXPECT_NEAR(s.curHeight, 36.0 * step / 6, 1e-9);
        EXPECT_EQ(h.isHitSpike(mx, by, 10, 0), expected[step]) << "percent " << step << "/6";
    }
    // Outside the narrower hit triangle (the outer 20 % of the base) nothing is hit.
    EXPECT_FALSE(h.isHitSpike(251 - 200 - 2, 251 - 2, 1, 0));
    // Ten units along the base is past the outer 20 % (8.6 of 43); the two units of the check
    // before are not.
    EXPECT_TRUE(h.isHitSpike(251 - 200 - 10, 251 - 2, 1, 0));
    EXPECT_FALSE(h.isHitSpike(mx, 251 - 60, 10, 0));
    // Turned with the figure, the spike is found where the turn put it.
    square.rotate(1.1);
    pf::Point turned;
    // The angle given to isHitSpike has to match the figure's rotation; the ball's place is turned
    // about the centre by the same 1.1.
    GeomUtils::rotateCoordinate(mx, by, 0, 0, 1.1, turned);
    EXPECT_TRUE(h.isHitSpike(turned.x, turned.y, 10, 1.1));
    EXPECT_FALSE(h.isHitSpike(mx, by, 10, 1.1));
    h.destroy();
}

TEST_F(SpikeHandlerTest, HitTestIsInTheRoundFrameWhateverTheRoundsOwnPlace) {
    pf::Sprite round;
    // An offset and a scale that would spoil the result if the ball were taken in any frame but
    // the round's. The same ball must hit with and without the round passed in.
    round.setPosition(384, 600);
    round.setScale(0.74);
    Polygon square(4);
    round.addChild(&square);
    square.rotate(-0.6);
    SpikeHandler h(square);
    const std::vector<SpikeTemplate> one = {SpikeTemplate(1, 2, 230)};
    h.changeSpikesFromTemplate(&one);
    finishAnimation(h);
    // Side 2 runs from (−251, −251) to the right along the top; the spike's tip region lies below it.
    pf::Point ball;
    GeomUtils::rotateCoordinate(-251 + 230 + 21.5, -251 + 12, 0, 0, -0.6, ball);
    EXPECT_TRUE(h.isHitSpike(ball.x, ball.y, 10, -0.6, &round));
    EXPECT_TRUE(h.isHitSpike(ball.x, ball.y, 10, -0.6));
    // Seen from the turned side, 40 down the round is about 33 deeper into the figure, so the
    // centre lies some 45 from the side, beyond a spike of 36.
    EXPECT_FALSE(h.isHitSpike(ball.x, ball.y + 40, 10, -0.6, &round));
    h.destroy();
}

TEST_F(SpikeHandlerTest, MaskDrawsNotchesAndSetsHeights) {
    Polygon square(4);
    SpikeHandler h(square);
    // Listed against their order along the side, so the outline is right only if the spikes are
    // sorted first.
    const std::vector<SpikeTemplate> two = {SpikeTemplate(1, 0, 300), SpikeTemplate(1, 0, 100)};
    h.changeSpikesFromTemplate(&two);
    square.prepareMask(0, h);
    const auto& outline = square.getMaskOutline();
    // Four vertices and three points for each of the two spikes. At percent 0 the tips lie on the
    // side as well, so the count does not depend on the growth.
    ASSERT_EQ(outline.size(), 4u + 6u);
    // Vertex 0, then the spike at x 100 before the one at 300, each base-tip-base on the side itself.
    EXPECT_NEAR(outline[0].x, 251, 1e-9);
    const double xs[] = {151, 129.5, 108, -49, -70.5, -92};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(outline[1 + i].x, xs[i], 1e-9) << i;
        EXPECT_NEAR(outline[1 + i].y, 251, 1e-9) << i;
    }
    for (const Spike* s : h.getSpikes())
        EXPECT_EQ(s->curHeight, 0);
    square.prepareMask(1, h);
    // Index 2 is the first spike's tip, after vertex 0 and the first base point.
    EXPECT_NEAR(square.getMaskOutline()[2].y, 251 - 36, 1e-9) << "the tip points into the figure";
    EXPECT_GT(square.getFill().fillCount(), 0);
    h.destroy();
}

TEST_F(SpikeHandlerTest, SortedSpikesKeepListOrderForEqualX) {
    Polygon square(4);
    SpikeHandler h(square);
    // Two templates share place 100 on side 1: scripted places are not kept apart as random ones
    // are, so both are put up. The one on side 2 must not appear in the result.
    const std::vector<SpikeTemplate> list = {SpikeTemplate(1, 1, 300), SpikeTemplate(1, 1, 100),
                                             SpikeTemplate(2, 1, 100), SpikeTemplate(1, 2, 50)};
    h.changeSpikesFromTemplate(&list);
    const auto sorted = h.getSortedSpikes(1);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0], h.getSpikes()[1]);
    EXPECT_EQ(sorted[1], h.getSpikes()[2]);
    EXPECT_EQ(sorted[2], h.getSpikes()[0]);
    h.destroy();
}

TEST_F(SpikeHandlerTest, ScriptedSizeFactorAndSteps) {
    Polygon square(4);
    SpikeHandler h(square);
    const std::vector<SpikeTemplate> big = {SpikeTemplate(3, 0, 10)};
    // The clock stays at 0 throughout this test, yet each scripted change takes effect: the 500 ms
    // guard does not apply to them.
    h.changeSpikesFromTemplate(&big);
    EXPECT_EQ(h.getSpikes()[0]->width, 86u);
    EXPECT_EQ(h.getSpikes()[0]->height, 72u);
    EXPECT_TRUE(h.isBusy(0, 10));
    // The far end counts as taken: 10 + 86 = 96.
    EXPECT_TRUE(h.isBusy(0, 96));
    EXPECT_FALSE(h.isBusy(0, 97));
    h.setSizeModFromRandomTemplate(3);
    // A requested 3 comes out as 2, the upper limit, which increaseSize does not pass either.
    EXPECT_DOUBLE_EQ(h.getSizeMod(), 2);
    h.increaseSize();
    EXPECT_DOUBLE_EQ(h.getSizeMod(), 2);
    for (int i = 0; i < 4; ++i)
        h.decreaseSize();
    EXPECT_DOUBLE_EQ(h.getSizeMod(), 0.5);
    h.setSizeModFromRandomTemplate(1.25);
    const std::vector<SpikeTemplate> plain = {SpikeTemplate(1, 1, 10)};
    h.changeSpikesFromTemplate(&plain);
    // The old spike is still in the list while it retracts, so the new one is at the back. A
    // template of size 1 is still scaled by the handler's current factor.
    EXPECT_EQ(h.getSpikes().back()->width, 54u); // round(43 · 1.25) = round(53.75)
    finishAnimation(h);
    EXPECT_FALSE(h.isBusy(0, 10)) << "a removed spike frees its place";
    h.changeSpikesFromTemplate(nullptr);
    finishAnimation(h);
    EXPECT_TRUE(h.getSpikes().empty());
    h.destroy();
}

TEST_F(SpikeHandlerTest, TemplatesThatDoNotFitAreRejected) {
    Polygon square(4);
    SpikeHandler h(square);
    // Only the starting place is held against the side's length of 502: 501 is accepted although a
    // spike 43 wide would run past the corner.
    EXPECT_EQ(SpikeHandler::validateTemplates({SpikeTemplate(1, 3, 501)}, square), "");
    // A square has sides 0 to 3. The first template is good, so the message has to name the
    // second.
    const std::string side =
        SpikeHandler::validateTemplates({SpikeTemplate(1, 0, 5), SpikeTemplate(1, 4, 5)}, square);
    EXPECT_NE(side.find("side 4"), std::string::npos) << side;
    const std::string past = SpikeHandler::validateTemplates({SpikeTemplate(1, 2, 503)}, square);
    EXPECT_NE(past.find("503"), std::string::npos) << past;
    // An unknown side, a place far past the end, and a good one last: bad entries are skipped one
    // by one and do not stop the rest.
    const std::vector<SpikeTemplate> bad = {SpikeTemplate(1, 9, 5), SpikeTemplate(1, 0, 5000),
                                            SpikeTemplate(1, 1, 7)};
    h.changeSpikesFromTemplate(&bad);
    ASSERT_EQ(h.getSpikes().size(), 1u) << "only the template that fits is placed";
    EXPECT_EQ(h.getSpikes()[0]->direction, 1u);
    h.destroy();
}

TEST_F(SpikeHandlerTest, StopRetractsEverythingThroughTheScheduler) {
    Polygon square(4);
    SpikeHandler h(square);
    h.prepare();
    GameClock::advance(500);
    h.changeSpikes(4, 0, 0, 86);
    // At 60 frames per second the 30-per-second growth runs every second frame: seven steps in 14 frames.
    for (int i = 0; i < 14; ++i)
        frames.tick();
    EXPECT_FALSE(h.isAnimating());
    // Stopping only starts the retreat; the list empties after another full run of the animation.
    h.stop();
    for (const Spike* s : h.getSpikes())
        EXPECT_TRUE(s->isHiding());
    for (int i = 0; i < 14; ++i)
        frames.tick();
    EXPECT_TRUE(h.getSpikes().empty());
    h.destroy();
    EXPECT_TRUE(h.getLines().empty());
}

TEST_F(SpikeHandlerTest, EitherMayGoFirstWhenALevelIsRebuilt) {
    auto figure = std::make_unique<Polygon>(5);
    auto handler = std::make_unique<SpikeHandler>(*figure);
    figure->addSpikeLines(handler->getLines());
    handler->prepare();
    GameClock::advance(500);
    handler->changeSpikes(3, 0, 0, 86);
    // Read while the spikes are out, so the pool must grow by exactly the number placed once the
    // handler is gone.
    const std::size_t freeBefore = GamePool::getInstance().freeSpikeCount();
    const std::size_t placed = handler->getSpikes().size();
    figure->destroy();
    EXPECT_FALSE(figure->isPointOut(0, 0)) << "the outline stays readable after destroy";
    handler.reset();
    EXPECT_EQ(GamePool::getInstance().freeSpikeCount(), freeBefore + placed);
    EXPECT_EQ(figure->getTurningLayer().numChildren(), 1) << "the side frames left with their handler";
    // The growth was still under way when the handler was deleted. A step left in the scheduler
    // would be called on a dead object here; four ticks cover two steps.
    for (int i = 0; i < 4; ++i)
        frames.tick();

    // The other order: the figure goes first, the handler's frames are already detached.
    auto figure2 = std::make_unique<Polygon>(4);
    auto handler2 = std::make_unique<SpikeHandler>(*figure2);
    figure2->addSpikeLines(handler2->getLines());
    // The handler now outlives the figure it was built on, so its own destruction must manage
    // without it.
    figure2.reset();
    EXPECT_EQ(handler2->getLines()[0]->parent(), nullptr);
    handler2.reset();
}

TEST_F(SpikeHandlerTest, SideFramesTurnWithTheFigure) {
    Polygon square(4);
    SpikeHandler h(square);
    square.addSpikeLines(h.getLines());
    ASSERT_EQ(h.getLines().size(), 4u);
    EXPECT_EQ(h.getLines()[0]->parent(), &square.getTurningLayer());
    // A half turn may be stored as π or −π, which is the same direction, hence the absolute value.
    EXPECT_NEAR(std::fabs(h.getLines()[0]->rotation()), std::numbers::pi, 1e-12);
    // Never placed on a side: the point follows from side 0 and the offsets alone, (251 − 10, 251
    // − 5) = (241, 246).
    Spike dummy;
    pf::Point p;
    // Side 0's frame: x runs left along the bottom, y points up into the figure.
    h.getSpikePoint(square.getTurningLayer(), dummy, 0, 10, 5, p);
    EXPECT_NEAR(p.x, 241, 1e-9);
    EXPECT_NEAR(p.y, 246, 1e-9);
    // The same point by way of the display tree: the computed position and the side's frame have
    // to agree.
    const pf::Point viaTree = h.getLines()[0]->localTo(&square.getTurningLayer(), {10, 5});
    EXPECT_NEAR(viaTree.x, p.x, 1e-9);
    EXPECT_NEAR(viaTree.y, p.y, 1e-9);
    h.destroy();
}

} // namespace
