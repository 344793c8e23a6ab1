#pragma once
#include "platform/display/Sprite.h"
#include "spikes/RandomSource.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/FigureBack.h"
#include "spikes/mode/Mode.h"
#include "spikes/mode/ScorePanel.h"
#include "spikes/mode/classic/FigureFactory.h"
#include "utils/FrameFunction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Ball;
class BallTemplate;
class Bonus;
class Figure;
class LevelTemplate;
class RoundController;
class RoundRecorder;
class SpikeHandler;

// The classic round: the figure with its spikes, the balls, the bonuses and the score. It lives across
// rounds on the main screen, small while the menu is up; init() switches it to another level, show() and
// start() begin a round, and the routine plays it frame by frame until the last ball has burst.
class ClassicMode : public Mode {
  public:
    static constexpr unsigned TYPE_POLYGON = FigureFactory::TYPE_POLYGON;
    static constexpr unsigned TYPE_STAR = FigureFactory::TYPE_STAR;
    static constexpr unsigned TYPE_CUSTOM = FigureFactory::TYPE_CUSTOM;
    static constexpr double BIG_R = 251;
    static constexpr double SMALL_R = 186;
    static constexpr double MIN_SCALE = SMALL_R / BIG_R;
    static constexpr double CIRCLE_R = 361;
    static constexpr unsigned MAX_BALLS = 7;
    static constexpr int MIN_SPIKE_BONUS = -2;
    static constexpr int MAX_SPIKE_BONUS = 2;
    static constexpr unsigned NO_SPIKES_BONUS = 2;
    static constexpr double DEAD_BALL_Y = 100;
    // Show and hide move the round over seven 30-per-second frames; the resting ball drops in thirteen.
    static constexpr double MOVE_FRAMES = 7;
    static constexpr double DROP_FRAMES = 13;
    static constexpr double DROP_START_Y = -100;
    // Speed steps of the two speed bonuses.
    static constexpr double SPEED_UP_STEPS = 5;
    static constexpr double SPEED_DOWN_STEPS = 7;

    enum class DeathCause { Spike, Skull, Limit };

    // Watches a round from outside (the simulator's trace, tests). Each call comes right after the event.
    class Observer {
      public:
        virtual ~Observer() = default;
        virtual void onWallHit(unsigned score, unsigned side, unsigned ball) {
            (void)score, (void)side, (void)ball;
        }
        // The layout was replaced; `asked` is how many spikes were wanted, the handler holds what stands.
        virtual void onSpikesChanged(unsigned score, double size, unsigned asked,
                                     const SpikeHandler& spikes) {
            (void)score, (void)size, (void)asked, (void)spikes;
        }
        virtual void onBonusAdded(const Bonus& bonus) { (void)bonus; }
        virtual void onBonusCollected(unsigned type, unsigned ball) { (void)type, (void)ball; }
        // `balls` is how many balls are left in play.
        virtual void onDeath(DeathCause cause, unsigned balls) { (void)cause, (void)balls; }
        // A ball found outside the outline was stepped back; `reset` when it had to be put at the centre.
        virtual void onRecover(unsigned ball, bool reset) { (void)ball, (void)reset; }
    };

    ClassicMode(double minScale, RoundController& controller);
    ~ClassicMode() override;
    ClassicMode(const ClassicMode&) = delete;
    ClassicMode& operator=(const ClassicMode&) = delete;

    unsigned getScore() const override { return score_.getScore(); }
    double getPlayedTime() const override { return playedTime_; }
    BonusGenerator* getBonusGenerator() override { return &bonusGenerator_; }
    double getRotation() const override;
    void rotate(double angle) override;
    void start() override;
    // Ends a running round now, from the pause card: the balls in play go, and the controller ends the
    // round as after the last ball's burst (no second chance is offered). Nothing when none runs.
    void leave();
    void init(const LevelTemplate& level) override;
    const LevelTemplate* getLevel() const override { return level_; }
    void show(Callback callback) override;
    void hide(Callback callback) override;
    bool isSecondAttempt() const { return secondAttempt_; }

    void setObserver(Observer* observer) { observer_ = observer; }
    // A watched round (a recorded one played back) changes nothing outside itself: its coins are not paid.
    void setWatched(bool watched) { watched_ = watched; }
    bool isWatched() const { return watched_; }
    // `recorder` may be null; it is told of every round from its start on.
    void setRecorder(RoundRecorder* recorder) { recorder_ = recorder; }
    // The next round draws from this seed instead of a fresh one from the shared source (a replay).
    void setNextRoundSeed(std::uint64_t seed) { nextRoundSeed_ = seed; }
    // The first round of a launch starts its ball at the centre, later ones where the last ball lay.
    void setFirstPlay(bool first) { firstPlay_ = first; }
    void setOpeningScore(unsigned score) { score_.setScore(score); }
    std::uint64_t getRoundSeed() const { return roundRandom_.currentSeed(); }
    // The figure's angle as the bits of its double: a replay sets exactly the angle the round had.
    std::uint64_t getAngleBits() const;
    void setAngleBits(std::uint64_t bits);
    std::uint32_t getRoundFrames() const { return roundFrames_; }
    Figure* getFigure() { return figure_.get(); }
    SpikeHandler* getSpikeHandler() { return spike_.get(); }
    const std::vector<Ball*>& getBalls() const { return balls_; }
    ScorePanel& getScorePanel() { return score_; }
    bool isRunning() const { return routineRegistered_; }
    bool isOffering() const { return offering_; }
    bool isFirstPlay() const { return firstPlay_; }
    int getSpikeBonus() const { return spikeBonus_; }
    unsigned getNoSpikesCounter() const { return noSpikesCounter_; }

  private:
    void buildFigure(const LevelTemplate& level);
    void routine();
    // One ball's pass; false when the pass must end for this frame.
    bool playBall(std::size_t index);
    bool touchesSpike(const Ball& ball) const;
    // Walls against the ball through the frame's turn; false when a death there ended the pass.
    bool settleOnWalls(Ball& ball, std::size_t index);
    void recover(Ball& ball, std::size_t index);
    void wallHit(Ball& ball, std::size_t index, unsigned side);
    void playHitSound() const;
    void changeSpikes(const Ball& ball);
    void changeRandomSpikes(const Ball& ball);
    void changeScriptedSpikes();
    unsigned builtInSpikeCount(unsigned score) const;
    unsigned withSpikeBonus(unsigned count) const;
    void reportSpikes(double size, unsigned asked);
    void bonusStep();
    void reportNewBonuses(std::size_t before);
    void applyBonus(unsigned type, Ball& ball);
    void splitBall(Ball& ball);
    void killBall(Ball& ball, DeathCause cause);
    void killAll();
    void afterLastBurst(bool offer);
    void onSecondChance(bool accepted);
    void endRound();
    Ball* addBall(const BallTemplate* tmpl, const Ball* parent = nullptr);
    void placeAtStart(Ball& ball) const;
    void putBallsBack();
    unsigned indexOf(const Ball& ball) const;
    unsigned levelId() const;
    void registerRoutine();
    void unregisterRoutine();

    RoundController& controller_;
    const LevelTemplate* level_ = nullptr;
    double minScale_;
    FigureBack back_;
    std::unique_ptr<Figure> figure_;
    std::unique_ptr<SpikeHandler> spike_;
    ScorePanel score_;
    pf::Sprite ballLayer_;
    std::vector<Ball*> balls_;
    BonusGenerator bonusGenerator_;
    double playedTime_ = 0;
    // The figure's angle when the balls last met the walls: a frame's turn is swept from there.
    double settledRotation_ = 0;
    int spikeBonus_ = 0;
    unsigned noSpikesCounter_ = 0;
    unsigned maxScore_ = 0;
    bool firstPlay_ = true;
    bool watched_ = false;
    bool secondAttempt_ = false;
    bool offering_ = false;
    // Set by a death during the current ball's pass: the pass ends there.
    bool passEnded_ = false;
    FrameFunction routine_;
    bool routineRegistered_ = false;
    // Made once: handing a fresh lambda to every frame's collection test would build a function each time.
    BonusGenerator::CollectCallback collect_;
    Observer* observer_ = nullptr;
    RoundRecorder* recorder_ = nullptr;
    // The round's own numbers: seeded at its start, drawn from only while it plays.
    RandomSource roundRandom_;
    std::optional<std::uint64_t> nextRoundSeed_;
    std::uint64_t recordedAngle_ = 0;
    std::uint32_t roundFrames_ = 0;
};
