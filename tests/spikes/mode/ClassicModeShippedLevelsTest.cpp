// The round with the levels the game ships and with the schedules they name: a death on a real spike, the
// two spike-size bonuses under each kind of schedule, and the triple bonus with the levels' own balls.
#include "spikes/mode/ClassicModeTestSupport.h"

#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <string>

using namespace roundtest;

namespace {

const LevelTemplate& shipped(unsigned id) {
    static ConfigParser parser;
    if (!parser.isLoaded()) {
        std::string error;
        EXPECT_TRUE(parser.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error)) << error;
    }
    const LevelTemplate* level = parser.getLevel(id);
    EXPECT_NE(level, nullptr) << id;
    return *level;
}

const Spike* standingSpike(ClassicMode& mode) {
    for (const Spike* s : mode.getSpikeHandler()->getSpikes())
        if (s->isShowing()) return s;
    return nullptr;
}

TEST(ClassicModeShipped, aBallOnAGrownSpikeOfTheFirstLevelDiesAndTheRoundEnds) {
    RoundWorld w;
    w.play(shipped(0));
    ASSERT_TRUE(w.runToNextHit()) << "the first hit places the first spike";
    w.run(20); // grown
    const Spike* spike = standingSpike(*w.mode);
    ASSERT_NE(spike, nullptr);
    // The middle of the spike, a third of its height up from the side, in the round's frame.
    pf::Point at;
    w.mode->getSpikeHandler()->getSpikePoint(*w.mode, *spike, spike->direction, spike->x + spike->width / 2.0,
                                             spike->height / 3.0, at);
    w.ball().setSpeed(0, 0);
    w.ball().setPosition(at.x, at.y);
    w.frame();
    ASSERT_EQ(w.observer.deaths.size(), 1u);
    EXPECT_EQ(w.observer.deaths[0].first, ClassicMode::DeathCause::Spike);
    EXPECT_EQ(w.controller.calls, std::vector<std::string>{"transition"});
    ASSERT_TRUE(w.runUntil([&] { return w.controller.count("gameOver") == 1; }, 90))
        << "under ten seconds of play: no offer, the round ends after the burst";
    EXPECT_EQ(w.controller.count("offer"), 0);
    EXPECT_FALSE(w.mode->isRunning());
}

// A level of the given schedule kind on the square whose opening layout is one spike of size 1.
LevelTemplate levelWith(const std::string& kind) {
    LevelTemplate::Attributes a = squareLevel(0, kind == "ranges");
    std::map<unsigned, HitTemplate> hits;
    if (kind == "scripts") hits[0] = HitTemplate(0, {}, {SpikeTemplate(1, 2, 200)});
    std::vector<RandomSpikesTemplate> ranges;
    if (kind == "ranges") ranges.emplace_back(0, 0, 1, 1, std::vector<double>{1});
    return LevelTemplate(a, {aimedBall(90)}, std::move(hits), kind == "scripts", {}, std::move(ranges), {1},
                         {101});
}

TEST(ClassicModeShipped, theSpikeSizeBonusesActOnTheNextLayout) {
    // Widths are round(43 · factor). A range schedule sets the factor afresh at every change, so there the
    // bonuses leave no trace.
    struct Case {
        std::string kind;
        unsigned afterUp, afterDown;
    } cases[] = {{"scripts", 65, 43}, {"built-in", 65, 43}, {"ranges", 43, 43}};
    for (const Case& c : cases) {
        RoundWorld w;
        const LevelTemplate level = levelWith(c.kind);
        w.play(level);
        w.stopBalls();
        const auto widthAfter = [&](unsigned type) {
            w.run(40); // past the spike handler's half second
            w.placeBonus(type, 0, 150);
            w.ball().setPosition(0, 150);
            w.frame();
            const Spike* s = standingSpike(*w.mode);
            return s ? s->width : 0u;
        };
        EXPECT_EQ(widthAfter(Bonus::TYPE_SPIKE_SIZE_UP), c.afterUp) << c.kind;
        EXPECT_EQ(widthAfter(Bonus::TYPE_SPIKE_SIZE_DOWN), c.afterDown) << c.kind;
        EXPECT_EQ(w.observer.collected,
                  (std::vector<unsigned>{Bonus::TYPE_SPIKE_SIZE_UP, Bonus::TYPE_SPIKE_SIZE_DOWN}));
    }
}

TEST(ClassicModeShipped, aTripleBonusSplitsTheShippedBallsWithTheirSizeAndTheFixedStep) {
    for (unsigned id : {0u, 3u, 4u}) {
        RoundWorld w;
        const LevelTemplate& level = shipped(id);
        w.play(level);
        w.run(40); // the ramp-up is over
        Ball& parent = w.ball();
        const double size = parent.getSizeMod(), speed = parent.getSpeedMod();
        ASSERT_DOUBLE_EQ(size, level.getBalls().front().getSize());
        w.stopBalls();
        w.placeBonus(Bonus::TYPE_TRIPLE, 120, 0);
        parent.setPosition(120, 0);
        w.frame();
        ASSERT_EQ(w.mode->getBalls().size(), 3u) << id;
        for (std::size_t i = 1; i < 3; ++i) {
            const Ball& split = w.ball(i);
            EXPECT_DOUBLE_EQ(split.getSizeMod(), size) << id;
            EXPECT_DOUBLE_EQ(split.getSpeedMod(), speed) << id;
            EXPECT_DOUBLE_EQ(split.getSpeedModDelta(), Ball::DEFAULT_SPEED_MOD_DELTA) << id;
            EXPECT_DOUBLE_EQ(split.x(), 120) << id;
            EXPECT_NEAR(std::hypot(split.getSpeed().x, split.getSpeed().y), Ball::BALL_SPEED_60, 1e-9) << id;
        }
        EXPECT_DOUBLE_EQ(w.ball(0).getSpeedModDelta(), level.getBalls().front().getSpeedMod()) << id;
    }
}

} // namespace
