// The classic round driven frame by frame: where balls start, wall hits and what they set off, spikes after
// bonuses, deaths and the second chance, the score limit and the end of a round.
#include "spikes/mode/ClassicModeTestSupport.h"

#include "app/GlobalProfile.h"
#include "spikes/mode/Figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace roundtest;

namespace {

// The tests let this many frames pass after a death before they look for the offer or the end of
// the round, because neither comes until the burst is over.
constexpr int BURST_FRAMES = 70;
// An upper bound for waiting on the callback of hide(), not its exact length: the loops that use
// it stop as soon as the callback has run.
constexpr int HIDE_FRAMES = 40;
// The triple bonus tests use this spot too. It is a double because setPosition() and the
// comparisons want one, hence the casts where a bonus is placed.
constexpr double SKULL_X = 150;

// Frames of play, at 60 per second, that add up to `seconds`.
int framesFor(double seconds) {
    // Rounding rather than cutting off matters because seconds such as 9.9 have no exact binary
    // form: a product a hair below 594 would otherwise lose a whole frame.
    return static_cast<int>(std::lround(seconds * 60));
}

// Lets the round run until it has played `seconds` minus one frame, then moves the stopped ball onto a
// waiting skull: the frame that follows brings the played time to `seconds` and kills the ball.
void dieAt(RoundWorld& w, double seconds) {
    // A flying ball could hit walls or meet the skull early, so the balls are stopped before the
    // long wait, and the one that is to die is moved last.
    w.stopBalls();
    w.placeBonus(Bonus::TYPE_SKULL, static_cast<int>(SKULL_X), 0);
    // For 9.9 seconds this is 593, so the wait ends at 593/60 and the single frame at the end
    // makes it 594/60, which is 9.9.
    const int before = framesFor(seconds) - 1;
    // The small tolerance absorbs the rounding error of adding up hundreds of frame times; without
    // it the wait could run one frame too long. The limit of 2000 frames is about 33 seconds of
    // play, beyond the longest time asked for here. A fatal assertion leaves only this helper, not
    // the test that called it.
    ASSERT_TRUE(w.runUntil([&] { return w.mode->getPlayedTime() >= before / 60.0 - 1e-6; }, 2000));
    w.ball().setPosition(SKULL_X, 0);
    w.frame();
}

// One mode object plays two rounds. The first is ended by its score limit, hide() brings the ball
// to its resting height, and the second start() must pick it up there instead of at the centre.
TEST(ClassicMode, firstRoundStartsAtTheCentreAndLaterRoundsWhereTheBallCameToRest) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)}, 1);
    w.play(level);
    EXPECT_DOUBLE_EQ(w.ball().x(), 0);
    EXPECT_DOUBLE_EQ(w.ball().y(), 0);
    EXPECT_TRUE(w.mode->isFirstPlay());

    // Count 1: the first wall hit ends the round.
    ASSERT_TRUE(w.runUntil([&] { return w.controller.count("gameOver") == 1; }));
    EXPECT_FALSE(w.mode->isFirstPlay());
    bool hidden = false;
    // The resting position may be checked only after the callback, since the ball is still moving
    // down until then.
    w.mode->hide([&] { hidden = true; });
    ASSERT_TRUE(w.runUntil([&] { return hidden; }, HIDE_FRAMES));
    EXPECT_DOUBLE_EQ(w.ball().y(), ClassicMode::DEAD_BALL_Y);

    w.mode->start();
    ASSERT_EQ(w.mode->getBalls().size(), 1u);
    EXPECT_DOUBLE_EQ(w.ball().x(), 0);
    EXPECT_DOUBLE_EQ(w.ball().y(), ClassicMode::DEAD_BALL_Y);
}

TEST(ClassicMode, theSecondChanceNeedsTenSecondsOfPlay) {
    // The cases lie just below the limit, exactly on it and clearly above it. The one at 10.0
    // shows that the limit itself already earns the offer.
    struct Case {
        double seconds;
        bool offered;
    } cases[] = {{9.9, false}, {10.0, true}, {12.5, true}};
    for (const Case& c : cases) {
        RoundWorld w;
        const LevelTemplate level = quietLevel({aimedBall(90)});
        w.play(level);
        dieAt(w, c.seconds);
        // Confirms that dieAt() hit the intended time; a slip of one frame, about 0.0167 seconds,
        // would make the cases around the limit meaningless.
        EXPECT_NEAR(w.mode->getPlayedTime(), c.seconds, 1e-6);
        ASSERT_EQ(w.observer.deaths.size(), 1u) << c.seconds;
        EXPECT_EQ(w.observer.deaths[0].first, ClassicMode::DeathCause::Skull);
        EXPECT_EQ(w.controller.calls, std::vector<std::string>{"transition"})
            << "the burst decides nothing yet";
        // Once the burst is over exactly one of the two outcomes must have come, so both counters
        // are checked against the same flag.
        w.run(BURST_FRAMES);
        EXPECT_EQ(w.controller.count("offer"), c.offered ? 1 : 0) << c.seconds;
        EXPECT_EQ(w.controller.count("gameOver"), c.offered ? 0 : 1) << c.seconds;
        EXPECT_EQ(w.mode->isOffering(), c.offered) << c.seconds;
        EXPECT_FALSE(w.mode->isRunning()) << "the offer stops the routine, and so does the end";
    }
}

// The round dies twice. The first death comes late enough for an offer, which is accepted; the
// second must end the round although it also comes late enough.
TEST(ClassicMode, aSecondChanceIsOfferedOncePerRound) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)});
    w.play(level);
    dieAt(w, 10);
    w.run(BURST_FRAMES);
    ASSERT_EQ(w.controller.count("offer"), 1);
    const double played = w.mode->getPlayedTime();
    // The frames go on while the offer is open, but the played time must stay exactly equal, so no
    // tolerance is used.
    w.run(10);
    EXPECT_DOUBLE_EQ(w.mode->getPlayedTime(), played) << "no time counts while the offer is open";

    // Accepting puts the controller back in its game state and leaves the round running with one
    // ball and a full count of spike-free hits.
    w.controller.answer(true);
    EXPECT_EQ(w.controller.calls.back(), "game");
    EXPECT_TRUE(w.mode->isSecondAttempt());
    EXPECT_TRUE(w.mode->isRunning());
    ASSERT_EQ(w.mode->getBalls().size(), 1u);
    EXPECT_EQ(w.mode->getNoSpikesCounter(), ClassicMode::NO_SPIKES_BONUS);
    // A second answer finds nothing to decide.
    w.controller.answer(false);
    EXPECT_EQ(w.controller.count("gameOver"), 0);

    // 15 seconds is well past the ten-second limit, so only the chance already used can keep a new
    // offer from coming.
    dieAt(w, 15);
    w.run(BURST_FRAMES);
    // The counters add up over the whole test: still 1 here means that the second death brought no
    // further offer.
    EXPECT_EQ(w.controller.count("offer"), 1);
    EXPECT_EQ(w.controller.count("gameOver"), 1);
}

TEST(ClassicMode, aDeclinedSecondChanceEndsTheRound) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)});
    w.play(level);
    dieAt(w, 11);
    w.run(BURST_FRAMES);
    ASSERT_EQ(w.controller.count("offer"), 1);
    EXPECT_FALSE(w.ball().visible()) << "the dead ball is hidden behind the offer";
    // Declining must do two things at once, without another frame: show the ball again and report
    // the end of the round.
    w.controller.answer(false);
    EXPECT_TRUE(w.ball().visible());
    EXPECT_EQ(w.controller.count("gameOver"), 1);
    EXPECT_FALSE(w.mode->isRunning());
}

// A triple bonus adds two balls but never takes the total above seven, so one ball becomes three,
// six gain only one and seven gain none.
TEST(ClassicMode, aTripleBonusSplitsOffUpToSevenBalls) {
    struct Case {
        unsigned alive;
        std::size_t after;
    } cases[] = {{1, 3}, {5, 7}, {6, 7}, {7, 7}};
    for (const Case& c : cases) {
        RoundWorld w;
        // The vector constructor copies a single randomBall() template, so the balls of one case
        // share the same template values.
        const LevelTemplate level = quietLevel(std::vector<BallTemplate>(c.alive, randomBall()));
        w.play(level);
        ASSERT_EQ(w.mode->getBalls().size(), c.alive);
        w.stopBalls();
        w.placeBonus(Bonus::TYPE_TRIPLE, static_cast<int>(SKULL_X), 0);
        w.ball(0).setPosition(SKULL_X, 0);
        w.frame();
        EXPECT_EQ(w.mode->getBalls().size(), c.after) << c.alive << " balls alive";
        // Split balls are appended after the ones already there, so the loop starts at the old
        // count. With seven balls alive it has nothing to check.
        for (std::size_t i = c.alive; i < w.mode->getBalls().size(); ++i) {
            EXPECT_DOUBLE_EQ(w.ball(i).x(), SKULL_X) << "a split ball starts where the collecting one is";
            // The collecting ball was stopped, so this speed cannot have come from it: a split
            // ball gets its own at full strength.
            const pf::Point& v = w.ball(i).getSpeed();
            EXPECT_NEAR(std::hypot(v.x, v.y), Ball::BALL_SPEED_60, 1e-9) << "at full speed at once";
        }
    }
}

// The death of one ball among several must not disturb the round: no controller call is made, the
// others stay, and the dead ball leaves the list at once but stays on screen until its burst ends.
TEST(ClassicMode, aBallThatDiesAmongOthersLeavesAndTheRoundGoesOn) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({randomBall(), randomBall(), randomBall()});
    w.play(level);
    w.stopBalls();
    w.placeBonus(Bonus::TYPE_SKULL, static_cast<int>(SKULL_X), 0);
    // A pointer is kept because indices shift when a ball leaves the list: after the death,
    // ball(1) would be another ball.
    Ball* doomed = &w.ball(1);
    doomed->setPosition(SKULL_X, 0);
    w.frame();
    ASSERT_EQ(w.mode->getBalls().size(), 2u);
    EXPECT_EQ(std::count(w.mode->getBalls().begin(), w.mode->getBalls().end(), doomed), 0);
    EXPECT_TRUE(doomed->isSmashed());
    EXPECT_TRUE(w.controller.calls.empty()) << "the controller stays in its game state";
    w.run(BURST_FRAMES);
    EXPECT_TRUE(w.mode->isRunning());
    EXPECT_EQ(doomed->parent(), nullptr) << "after its burst the ball is back in the pool";
}

// A corner point of the figure's inside at its present angle that a turn by `turn` leaves far outside:
// clear of every wall now, beyond the nearest one by more than a radius of the ball after the turn.
pf::Point cornerLeftOutByATurn(Figure& figure, double turn, double radius) {
    // The search turns the round's own figure, so the starting angle is kept and put back after
    // each trial.
    const double angle = figure.getRotation();
    // The search goes around in rays 0.01 radians apart and along each ray from 400 points
    // inwards, so the first point that passes the checks is the farthest one that fits.
    for (double a = 0; a < 2 * std::numbers::pi; a += 0.01)
        for (double r = 400; r > 0; r -= 1) {
            const double x = r * std::cos(a), y = r * std::sin(a);
            pf::Point nearest;
            figure.rotate(angle);
            // Still outside at the present angle, so the next nearer point on the same ray is
            // tried.
            if (figure.isPointOut(x, y)) continue;
            figure.getNearestSide(x, y, nearest);
            // The ball must not touch a wall before the turn; the extra tenth of a radius keeps it
            // clear of a borderline contact.
            if (std::hypot(nearest.x - x, nearest.y - y) < 1.1 * radius) continue;
            figure.rotate(angle + turn);
            // The comma expression first refills `nearest` for the turned figure and then measures
            // the distance to it. It runs only when the point is outside, because && stops earlier
            // otherwise. Without the refill the distance would be to the wall's place before the
            // turn.
            const bool farOut =
                figure.isPointOut(x, y) && (figure.getNearestSide(x, y, nearest),
                                            std::hypot(nearest.x - x, nearest.y - y) > 1.2 * radius);
            // Has to come before both the return and the break, so that the caller gets the figure
            // back at the angle it had.
            figure.rotate(angle);
            if (farOut) return {x, y};
            break; // the farthest comfortable point on this ray does not do; the nearer ones less so
        }
    // Stands for "nothing found". It cannot be mistaken for a real result, because the rays end at
    // a radius of 1.
    return {0, 0};
}

// Three balls; the figure turns in the frame in which the first of them dies. The pass stops at the death,
// so the balls after it have not met that turn yet: the next frame must sweep them through it rather than
// find one beyond a wall, to be put back or reset.
TEST(ClassicMode, aTurnInTheFrameOfADeathStillSweepsTheBallsAfterTheDeadOne) {
    RoundWorld w;
    // Small balls: a wall can pass a whole radius of one in a frame.
    const BallTemplate small(0.5, 1, 0.035, 0, true);
    const LevelTemplate level = quietLevel({small, small, small});
    w.play(level);
    w.run(2);
    w.stopBalls();
    w.placeBonus(Bonus::TYPE_SKULL, static_cast<int>(SKULL_X), 0);
    Figure& figure = *w.mode->getFigure();
    constexpr double TURN = 0.5; // a quick flick of the finger, some 64 points in a frame
    // The corner is searched for with the radius of the very ball that will be put there.
    const pf::Point corner = cornerLeftOutByATurn(figure, TURN, w.ball(2).getRadius());
    ASSERT_FALSE(corner.x == 0 && corner.y == 0) << "no corner of the figure fits the case";
    // The first ball waits on the side away from the skull, the second at the centre, out of reach
    // of the walls, and the third in the corner that the turn will leave outside.
    w.ball(0).setPosition(-SKULL_X, 0);
    w.ball(1).setPosition(0, 0);
    w.ball(2).setPosition(corner.x, corner.y);
    // Once the first ball is gone the third one has a different index, so it is followed by
    // pointer.
    Ball* rider = &w.ball(2);
    w.run(1); // settles the stopped balls where they stand
    // The move onto the skull and the turn both come before the same frame, so the death and the
    // turn fall together. rotate() takes the absolute angle, hence the sum.
    w.ball(0).setPosition(SKULL_X, 0);
    w.mode->rotate(figure.getRotation() + TURN);
    w.frame();
    ASSERT_EQ(w.mode->getBalls().size(), 2u) << "the first ball died on the skull";
    w.run(3);
    // An observer entry would mean that a ball was found outside and was put back or sent to the
    // centre, which is what the sweep has to make needless.
    EXPECT_TRUE(w.observer.recovers.empty()) << w.observer.recovers.size() << " balls put back or reset";
    EXPECT_FALSE(figure.isPointOut(rider->x(), rider->y()));
    // The corner lies far out, so a ball still more than 100 points from the centre cannot have
    // been reset to it.
    EXPECT_GT(std::hypot(rider->x(), rider->y()), 100) << "the ball was swept along by the wall, not reset";
}

TEST(ClassicMode, aStarAtTwelveClearsTheSpikesForTheHitsToThirteenAndFourteen) {
    RoundWorld w;
    const LevelTemplate level = spikyLevel({aimedBall(90)}, 3);
    w.play(level);
    // The score is set after play() has begun, so that the very next hit brings it to 12.
    w.mode->getScorePanel().setScore(11);
    ASSERT_TRUE(w.runToNextHit());
    ASSERT_EQ(w.mode->getScore(), 12u);
    ASSERT_GT(w.standingSpikes(), 0u) << "the hit to 12 places spikes";

    // The ball flies back up through the centre, where the star waits.
    Bonus& star = w.placeBonus(Bonus::TYPE_STAR, 0, 0);
    (void)star;
    ASSERT_TRUE(w.runUntil([&] { return !w.observer.collected.empty(); }, 120));
    EXPECT_EQ(w.observer.collected.back(), Bonus::TYPE_STAR);
    EXPECT_EQ(w.standingSpikes(), 0u) << "the star clears the spikes at once";

    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.mode->getScore(), 13u);
    EXPECT_EQ(w.standingSpikes(), 0u) << "the hit to 13 places none";
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.mode->getScore(), 14u);
    // Three is the spike count given to spikyLevel() above. The star thus clears the standing
    // layout and keeps one more hit free of spikes.
    EXPECT_EQ(w.standingSpikes(), 3u) << "the hit to 14 places spikes again";
    EXPECT_EQ(w.observer.deaths.size(), 0u);
}

// Of the scores listed, 5, 10 and 15 play the extra sound and the others that of their range: 4
// still plays hitWall0, 6 already hitWall5, and 333 no more than hitWall50.
TEST(ClassicMode, hitSoundsFollowTheScore) {
    struct Case {
        unsigned score;
        const char* sound;
    } cases[] = {{1, "hitWall0"},   {4, "hitWall0"},      {5, "hitWallExtra"},
                 {6, "hitWall5"},   {10, "hitWallExtra"}, {15, "hitWallExtra"},
                 {54, "hitWall50"}, {57, "hitWall50"},    {333, "hitWall50"}};
    for (const Case& c : cases) {
        RoundWorld w;
        SoundRecorder sound;
        const LevelTemplate level = quietLevel({aimedBall(90)});
        w.play(level);
        w.mode->getScorePanel().setScore(c.score - 1);
        // Drops whatever was played while the round started, so that the list read after the hit
        // holds the sounds of that hit alone.
        sound.takePlayed();
        ASSERT_TRUE(w.runToNextHit());
        ASSERT_EQ(w.mode->getScore(), c.score);
        const std::vector<std::string> played = sound.takePlayed();
        // Comparing the whole list also proves that the hit plays a single sound, not a range
        // sound together with the extra one.
        EXPECT_EQ(played, std::vector<std::string>{c.sound}) << "score " << c.score;
    }
}

TEST(ClassicMode, aWallHitScoresSpeedsUpPulsesAndShakes) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)});
    w.play(level);
    w.run(5);
    // Read just before the hit, so that the difference is the one step of 0.035 that the hit adds.
    const double speed = w.ball().getSpeedMod();
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.mode->getScore(), 1u);
    EXPECT_NEAR(w.ball().getSpeedMod(), speed + 0.035, 1e-12);
    EXPECT_EQ(w.mode->getFigure()->activeBorderCount(), 1);
    EXPECT_EQ(w.controller.shakes, 1);
    EXPECT_EQ(w.controller.themeScores, 1);
    EXPECT_EQ(w.mode->getScorePanel().getDigits().text(), "1");
}

// One ball's hit reaches the limit, yet all three die in that same frame, including those that
// touched nothing.
TEST(ClassicMode, theScoreLimitKillsEveryBall) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90), aimedBall(0), aimedBall(180)}, 20);
    w.play(level);
    w.mode->getScorePanel().setScore(19);
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.mode->getScore(), 20u);
    using C = ClassicMode::DeathCause;
    // The second number counts the balls left after that death, so three balls give 2, 1 and 0.
    const std::vector<std::pair<C, unsigned>> expected = {{C::Limit, 2}, {C::Limit, 1}, {C::Limit, 0}};
    EXPECT_EQ(w.observer.deaths, expected);
    // Three deaths make one transition only: it belongs to the end of the round, not to the single
    // ball.
    EXPECT_EQ(w.controller.calls, std::vector<std::string>{"transition"});
    w.run(BURST_FRAMES);
    EXPECT_EQ(w.controller.count("gameOver"), 1);
}

// Two hits come well under 500 ms apart. The second must still score, speed up the ball and age
// the bonuses; only the change of spikes is held back.
TEST(ClassicMode, aSecondHitWithinHalfASecondScoresButKeepsTheSpikes) {
    RoundWorld w;
    const LevelTemplate level = spikyLevel({aimedBall(90)}, 2);
    w.play(level);
    // The bonus sits above the centre while the ball flies down, so it is not collected. Its life
    // of 2 lets it outlast the first hit and end with the second.
    Bonus& bonus = w.placeBonus(Bonus::TYPE_COIN, 0, -150, 2);
    ASSERT_TRUE(w.runToNextHit());
    ASSERT_EQ(w.observer.changes.size(), 1u) << "the opening change is blocked, the first hit's is not";
    EXPECT_EQ(w.observer.changes[0].score, 1u);
    EXPECT_EQ(bonus.getGemLifeCounter(), 1u);
    // A copy of the pointers, because the handler's own list would change along with a new layout
    // and the comparison would then prove nothing.
    const std::vector<const Spike*> layout(w.mode->getSpikeHandler()->getSpikes().begin(),
                                           w.mode->getSpikeHandler()->getSpikes().end());
    const double speed = w.ball().getSpeedMod();

    w.run(3);
    // The next hit on another side: the bottom one is still in contact with the ball.
    w.ball().setPosition(ClassicMode::BIG_R - w.ball().getRadius() - 2, 0);
    // Starting two points short of the side and heading straight at it, the ball hits within a few
    // frames, far inside the half second.
    w.ball().setSpeed(Ball::BALL_SPEED_60, 0);
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.mode->getScore(), 2u);
    EXPECT_EQ(w.observer.changes.size(), 1u) << "no new layout within 500 ms";
    EXPECT_EQ(std::vector<const Spike*>(w.mode->getSpikeHandler()->getSpikes().begin(),
                                        w.mode->getSpikeHandler()->getSpikes().end()),
              layout);
    EXPECT_NEAR(w.ball().getSpeedMod(), speed + 0.035, 1e-12);
    EXPECT_TRUE(w.mode->getBonusGenerator()->getBonuses().empty()) << "the bonus aged to its life of 2";
}

TEST(ClassicMode, aBallOutsideTheOutlineIsSteppedBackOrPutAtTheCentre) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)});
    w.play(level);
    w.stopBalls();
    w.ball().setPosition(0, 0);
    // These frames at the centre fill the ball's memory of positions inside the figure, which the
    // step back depends on.
    w.run(4);
    // Remembered positions inside: the ball steps back to one of them.
    w.ball().setPosition(600, 0);
    w.frame();
    // The observer records false for a step back and true for a reset to the centre.
    ASSERT_EQ(w.observer.recovers, std::vector<bool>{false});
    EXPECT_FALSE(w.mode->getFigure()->isPointOut(w.ball().x(), w.ball().y()));

    // A fresh flight remembers nothing: the ball goes to the centre.
    w.ball().prepareBall(nullptr, nullptr);
    // The ball must stand still, or the exact checks for the centre below could fail through its
    // own movement.
    w.ball().setSpeed(0, 0);
    w.ball().setPosition(0, 600);
    w.frame();
    ASSERT_EQ(w.observer.recovers, (std::vector<bool>{false, true}));
    EXPECT_DOUBLE_EQ(w.ball().x(), 0);
    EXPECT_DOUBLE_EQ(w.ball().y(), 0);
}

TEST(ClassicMode, changingTheLevelRebuildsTheFigureAndResetsTheScore) {
    RoundWorld w;
    const LevelTemplate square = quietLevel({aimedBall(90)});
    w.play(square);
    // A score other than zero is needed, or the reset by init() could not be told from doing
    // nothing.
    w.mode->getScorePanel().setScore(17);
    LevelTemplate::Attributes hexagon = squareLevel(0, false);
    hexagon.form = 6;
    // The list of balls may be empty here because this level is only handed to init() and never
    // played.
    const LevelTemplate other(hexagon, {}, {}, false, {}, {}, {1}, {101});
    w.mode->init(other);
    EXPECT_EQ(w.mode->getFigure()->sideCount(), 6u);
    EXPECT_EQ(w.mode->getScore(), 0u);
    EXPECT_EQ(w.mode->getScorePanel().getDigits().text(), "0");
    // Comparing addresses shows that the mode refers to the caller's template and holds no copy of
    // it.
    EXPECT_EQ(w.mode->getLevel(), &other);
}

TEST(ClassicMode, builtInCountsWithoutSchedules) {
    // A level that names neither schedule: one spike at score 0, then two or three below five.
    RoundWorld w;
    LevelTemplate::Attributes plain = squareLevel(0, false);
    const LevelTemplate level(plain, {aimedBall(90)}, {}, false, {}, {}, {1}, {101});
    w.play(level);
    ASSERT_TRUE(w.runToNextHit());
    ASSERT_EQ(w.observer.changes.size(), 1u);
    // The built-in count is drawn from a range, so the test checks its limits instead of one
    // value.
    EXPECT_GE(w.observer.changes[0].asked, 2u);
    EXPECT_LE(w.observer.changes[0].asked, 3u);
}

TEST(ClassicMode, splitBallsSpeedUpByTheFixedStepWhateverTheLevelGivesItsBalls) {
    RoundWorld w;
    // The step of 0.015 differs from the default of 0.035 on purpose: with equal values the test
    // could not tell which of the two a split ball uses.
    const LevelTemplate level = quietLevel({BallTemplate(1, 1, 0.015, 90, false)});
    w.play(level);
    w.stopBalls();
    w.placeBonus(Bonus::TYPE_TRIPLE, static_cast<int>(SKULL_X), 0);
    w.ball(0).setPosition(SKULL_X, 0);
    w.frame();
    ASSERT_EQ(w.mode->getBalls().size(), 3u);
    EXPECT_DOUBLE_EQ(w.ball(0).getSpeedModDelta(), 0.015) << "the collecting ball keeps its own step";
    for (std::size_t i = 1; i < 3; ++i) {
        Ball& split = w.ball(i);
        EXPECT_EQ(split.getTemplate(), nullptr);
        EXPECT_DOUBLE_EQ(split.getSpeedModDelta(), Ball::DEFAULT_SPEED_MOD_DELTA);
    }
    // A wall hit of a split ball speeds it up by 0.035.
    w.ball(0).setPosition(-100, -100);
    // The other two balls stand still away from the walls, so the next hit can only be that of the
    // ball aimed below.
    w.ball(2).setPosition(-100, 100);
    w.ball(2).setSpeed(0, 0);
    Ball& split = w.ball(1);
    w.aimAtBottom(split);
    const double before = split.getSpeedMod();
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_NEAR(split.getSpeedMod(), before + 0.035, 1e-12);
}

TEST(ClassicMode, aQuickRestartIsNotTurnedBackByTheLastRoundsRest) {
    // A star rests at angle 0: from 3 it turns back over 27 frames, longer than the ball takes to drop.
    RoundWorld w;
    LevelTemplate::Attributes star = squareLevel(0, false);
    star.type = ClassicMode::TYPE_STAR;
    std::map<unsigned, HitTemplate> hits;
    // The only scripted hit lies at a score this test never reaches, and it lists neither spikes
    // nor bonuses.
    hits[100000] = HitTemplate(100000, {}, {});
    const LevelTemplate level(star, {aimedBall(90)}, hits, true, {}, {}, {1}, {101});
    w.play(level);
    w.mode->rotate(3);
    bool hidden = false;
    w.mode->hide([&] { hidden = true; });
    ASSERT_TRUE(w.runUntil([&] { return hidden; }, HIDE_FRAMES));
    // Guards the point of the test: had the turn already finished, there would be nothing left to
    // disturb the new round and the final check would pass for no reason.
    ASSERT_GT(w.mode->getRotation(), 0.1) << "the turn to rest still runs";
    // The player's drag of the next round sets the angle; nothing may take it back.
    w.mode->show([] {});
    w.mode->rotate(2);
    // Thirty frames are more than the 27 the old turn takes in all, so a turn still running would
    // have shown itself by now.
    w.run(30);
    EXPECT_DOUBLE_EQ(w.mode->getRotation(), 2);
}

TEST(ClassicMode, showGrowsTheRoundAndHideBringsItBack) {
    RoundWorld w;
    const LevelTemplate level = quietLevel({aimedBall(90)});
    // init() alone prepares the level without starting play, so the round can be watched growing
    // from its small state.
    w.mode->init(level);
    w.mode->setY(430);
    bool shown = false;
    w.mode->show([&] { shown = true; });
    // Seven 30-per-second frames are fourteen at 60.
    w.run(12);
    EXPECT_FALSE(shown);
    // With 12 frames already run, up to five more cover the expected fourteenth with a little room
    // for rounding.
    ASSERT_TRUE(w.runUntil([&] { return shown; }, 5));
    EXPECT_DOUBLE_EQ(w.mode->y(), 402);
    EXPECT_DOUBLE_EQ(w.mode->scaleX(), 1);
    EXPECT_DOUBLE_EQ(w.mode->getScorePanel().getTitle().alpha(), 0);

    bool hidden = false;
    w.mode->hide([&] { hidden = true; });
    // Checked before any frame has run: hide() itself moves the ball to the start of its drop.
    EXPECT_DOUBLE_EQ(w.ball().y(), ClassicMode::DROP_START_Y);
    ASSERT_TRUE(w.runUntil([&] { return hidden; }, HIDE_FRAMES));
    // The height set before show() comes back, so the mode has to remember it while it stands at
    // 402.
    EXPECT_DOUBLE_EQ(w.mode->y(), 430);
    EXPECT_DOUBLE_EQ(w.mode->scaleX(), ClassicMode::MIN_SCALE);
    EXPECT_DOUBLE_EQ(w.ball().y(), ClassicMode::DEAD_BALL_Y);
    EXPECT_NEAR(w.mode->getScorePanel().getTitle().alpha(), ScorePanel::HIDDEN_TITLE_ALPHA, 1e-9);
}

} // namespace

namespace {

TEST(ClassicMode, bonusesActOnTheCollectingBallAndTheSpikeCount) {
    // The size is the final factor, but the speed is a difference. Five steps up give 5 · 0.035 =
    // 0.175; seven steps down would take a factor of 1 to 0.755, so the floor of 0.9 leaves a
    // change of just -0.1.
    struct Case {
        unsigned type;
        double sizeMod;  // of the ball after the collection
        double speedMod; // change of the ball's speed factor
        int spikeBonus;
        std::int64_t coins;
    } cases[] = {
        {Bonus::TYPE_COIN, 1, 0, 0, 1},
        {Bonus::TYPE_BALL_SIZE_UP, 1.15, 0, 0, 0},
        {Bonus::TYPE_BALL_SIZE_DOWN, 0.85, 0, 0, 0},
        {Bonus::TYPE_BALL_SPEED_UP, 1, 5 * 0.035, 0, 0},
        {Bonus::TYPE_BALL_SPEED_DOWN, 1, -0.1, 0, 0}, // 7 steps would go below the least speed factor 0.9
        {Bonus::TYPE_SPIKE_COUNT_UP, 1, 0, 1, 0},
        {Bonus::TYPE_SPIKE_COUNT_DOWN, 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        RoundWorld w;
        const LevelTemplate level = quietLevel({aimedBall(90)});
        w.play(level);
        w.stopBalls();
        const double speed = w.ball().getSpeedMod();
        // The profile is one shared object that keeps its coins from case to case, so only the
        // difference is compared.
        const std::int64_t coins = GlobalProfile::getInstance().getCoins();
        w.placeBonus(c.type, 150, 0);
        w.ball().setPosition(150, 0);
        w.frame();
        ASSERT_EQ(w.observer.collected, std::vector<unsigned>{c.type});
        EXPECT_NEAR(w.ball().getSizeMod(), c.sizeMod, 1e-12) << c.type;
        EXPECT_NEAR(w.ball().getSpeedMod() - speed, c.speedMod, 1e-12) << c.type;
        EXPECT_EQ(w.mode->getSpikeBonus(), c.spikeBonus) << c.type;
        EXPECT_EQ(GlobalProfile::getInstance().getCoins() - coins, c.coins) << c.type;
    }
}

TEST(ClassicMode, theSpikeCountBonusStopsAtTwoEitherWay) {
    for (unsigned type : {Bonus::TYPE_SPIKE_COUNT_UP, Bonus::TYPE_SPIKE_COUNT_DOWN}) {
        RoundWorld w;
        const LevelTemplate level = quietLevel({aimedBall(90)});
        w.play(level);
        w.stopBalls();
        // Three collections are one more than the limit allows, so the last must change nothing.
        for (int i = 0; i < 3; ++i) {
            w.placeBonus(type, 150, 0);
            w.ball().setPosition(150, 0);
            w.frame();
            // The ball leaves the spot for one frame, so that the next bonus is placed on an empty
            // place and collected anew.
            w.ball().setPosition(0, 0);
            w.frame();
        }
        EXPECT_EQ(w.mode->getSpikeBonus(), type == Bonus::TYPE_SPIKE_COUNT_UP ? 2 : -2);
    }
}

TEST(ClassicMode, scriptedLevelsPlaceExactlyTheListedSpikesAndBonuses) {
    std::map<unsigned, HitTemplate> hits;
    hits[2] = HitTemplate(2, {BonusTemplate(Bonus::TYPE_COIN, -100, 0, 0, 0)},
                          {SpikeTemplate(1, 1, 100), SpikeTemplate(1, 3, 200)});
    hits[100] = HitTemplate(100, {}, {});
    const LevelTemplate level(squareLevel(0, false), {aimedBall(90)}, hits, true, {}, {}, {1}, {101});
    RoundWorld w;
    w.play(level);
    // The next hit brings the score to 2, the one with a script that lists anything.
    w.mode->getScorePanel().setScore(1);
    ASSERT_TRUE(w.runToNextHit());
    ASSERT_EQ(w.mode->getScore(), 2u);
    ASSERT_EQ(w.observer.changes.back().asked, 2u);
    EXPECT_EQ(w.standingSpikes(), 2u);
    ASSERT_EQ(w.mode->getBonusGenerator()->getBonuses().size(), 1u);
    EXPECT_DOUBLE_EQ(w.mode->getBonusGenerator()->getBonuses()[0]->x(), -100);

    // Score 3 has no script: every spike goes.
    ASSERT_TRUE(w.runToNextHit());
    EXPECT_EQ(w.standingSpikes(), 0u);
    // The hit is reported as a change even though it asks for no spikes: an unlisted score empties
    // the field rather than leaving the old layout.
    EXPECT_EQ(w.observer.changes.back().asked, 0u);
}

} // namespace
