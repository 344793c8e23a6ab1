#include "spikes/mode/classic/ClassicMode.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/display/Tweens.h"
#include "spikes/CoinManager.h"
#include "spikes/Config.h"
#include "spikes/GamePool.h"
#include "spikes/Sounds.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/RoundController.h"
#include "spikes/mode/RoundRecorder.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/FigureFactory.h"
#include "spikes/mode/classic/WallContact.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/EnterFrameManager.h"
#include "utils/LayoutHelper.h"
#include "utils/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

constexpr double MS_PER_SECOND = 1000;

// The spike counts of a level that names no schedule at all, by score.
constexpr unsigned BUILT_IN_FIRST = 1;
// Both limits are exclusive: scores 1 to 4 draw from the low range, 5 to 9 from the middle one, 10
// and above from the high one.
constexpr unsigned BUILT_IN_LOW_SCORE = 5;
constexpr unsigned BUILT_IN_MID_SCORE = 10;
constexpr unsigned BUILT_IN_LOW_MIN = 2, BUILT_IN_LOW_MAX = 3;
constexpr unsigned BUILT_IN_MID_MIN = 3, BUILT_IN_MID_MAX = 4;
constexpr unsigned BUILT_IN_HIGH_MIN = 3, BUILT_IN_HIGH_MAX = 5;

// A random level without ranges matches neither this test nor usesScripts(), so changeSpikes()
// falls back to the built-in counts for it.
bool usesRanges(const LevelTemplate& level) {
    return level.isRandom() && level.hasRSpikes();
}

bool usesScripts(const LevelTemplate& level) {
    return !level.isRandom() && level.hasHits();
}

} // namespace

// A resting ball is taken before there is any round, so that hide() has one to drop; start() later
// gives it back through putBallsBack(). No level is set yet, so levelId() works from the profile
// or the first configured level.
ClassicMode::ClassicMode(double minScale, RoundController& controller)
    : controller_(controller), minScale_(minScale), score_(BIG_R) {
    addChild(&back_);
    setScale(minScale_);
    addChild(&score_);
    addChild(&ballLayer_);
    // start() and splitBall() stop at this number and clear() keeps the capacity, so the list does
    // not reallocate during a round.
    balls_.reserve(MAX_BALLS);
    Ball* resting = GamePool::getInstance().getBall(levelId());
    resting->setPosition(0, 0);
    resting->setVisible(true);
    ballLayer_.addChild(resting);
    balls_.push_back(resting);
    addChild(&bonusGenerator_);
    routine_.set([this] { routine(); });
    collect_ = [this](unsigned type, Ball& ball) { applyBonus(type, ball); };
}

// The scheduler and the tweens hold plain pointers to this object, its routine and its balls, so
// they must let go before anything is torn down. The spike handler keeps a reference to the figure
// and is therefore destroyed first, as in init().
ClassicMode::~ClassicMode() {
    unregisterRoutine();
    pf::Tweens::forgetTarget(this);
    for (Ball* ball : balls_) {
        pf::Tweens::forgetTarget(ball);
        ball->removeBall();
    }
    balls_.clear();
    if (spike_) spike_->destroy();
    if (figure_) figure_->destroy();
}

// The level in play comes first, then the last one stored in the profile (a negative value means
// none), then the first configured level, and 0 when there are no levels at all.
unsigned ClassicMode::levelId() const {
    if (level_) return level_->getId();
    const int last = GlobalProfile::getInstance().getLastLevel();
    if (last >= 0) return static_cast<unsigned>(last);
    const auto& levels = ConfigParser::getInstance().getLevels();
    return levels.empty() ? 0 : levels.front().getId();
}

double ClassicMode::getRotation() const {
    return figure_ ? figure_->getRotation() : 0;
}

void ClassicMode::rotate(double angle) {
    if (figure_) figure_->rotate(angle);
}

// The angle's bits are copied rather than bit-cast: the browser build's standard library has no
// std::bit_cast.
std::uint64_t ClassicMode::getAngleBits() const {
    const double angle = getRotation();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    return bits;
}

// Without a figure rotate() does nothing, so bits given before init() are lost.
void ClassicMode::setAngleBits(std::uint64_t bits) {
    double angle = 0;
    std::memcpy(&angle, &bits, sizeof angle);
    rotate(angle);
}

// The level is kept by pointer and read throughout the round, so it must outlive its use here.
void ClassicMode::init(const LevelTemplate& level) {
    level_ = &level;
    score_.reset();
    spikeBonus_ = 0;
    noSpikesCounter_ = 0;
    if (spike_) {
        spike_->destroy();
        spike_.reset();
    }
    if (figure_) {
        // The display list holds a plain pointer to the figure, which must leave the list before
        // reset() deletes it.
        figure_->removeFromParent();
        figure_->destroy();
        figure_.reset();
    }
    buildFigure(level);
    // The handler binds to the figure by reference, so each new figure needs a new handler, made
    // after it.
    spike_ = std::make_unique<SpikeHandler>(*figure_);
    figure_->addSpikeLines(spike_->getLines());
    score_.setScale(figure_->getScoreScale());
}

void ClassicMode::buildFigure(const LevelTemplate& level) {
    figure_ = FigureFactory::create(level.getType(), level.getForm());
    // Just above the pale disc, below the score, the balls and the bonuses.
    addChildAt(figure_.get(), getChildIndex(&back_) + 1);
}

void ClassicMode::start() {
    if (!level_ || !figure_) {
        std::fprintf(stderr, "ClassicMode: start without a level\n");
        return;
    }
    playedTime_ = 0;
    secondAttempt_ = false;
    offering_ = false;
    spikeBonus_ = 0;
    // A star taken just before the last round's end must not spare the next round's first hits.
    noSpikesCounter_ = 0;
    maxScore_ = level_->getCount();
    // Every round's clock starts from zero: its time differences then round the same in every run.
    GameClock::set(0);
    roundRandom_.seed(nextRoundSeed_ ? *nextRoundSeed_ : Utils::shared().next());
    nextRoundSeed_.reset();
    const Utils::UseSource ownNumbers(roundRandom_);
    recordedAngle_ = getAngleBits();
    roundFrames_ = 0;
    if (recorder_)
        recorder_->roundStarted(*level_,
                                {roundRandom_.currentSeed(), recordedAngle_, firstPlay_, score_.getScore(),
                                 bonusGenerator_.getDelay(), bonusGenerator_.getMaxBonuses()});

    // The opening bonus step and spike change see the score the panel still shows (see the guards: on
    // random levels neither places anything).
    bonusGenerator_.prepare();
    bonusStep();

    putBallsBack();
    if (level_->hasBalls()) {
        for (const BallTemplate& tmpl : level_->getBalls())
            if (balls_.size() < MAX_BALLS) placeAtStart(*addBall(&tmpl));
    } else {
        placeAtStart(*addBall(nullptr));
    }

    spike_->prepare();
    changeSpikes(*balls_.front());
    score_.reset();
    registerRoutine();
}

// MAX_BALLS is not checked here: start() and splitBall() check it for themselves, and the
// remaining callers add to a list just emptied. Old tweens are removed first, so that none goes on
// moving a ball taken from the pool.
Ball* ClassicMode::addBall(const BallTemplate* tmpl, const Ball* parent) {
    Ball* ball = GamePool::getInstance().getBall(levelId());
    pf::Tweens::main().removeTweens(ball);
    ball->setVisible(true);
    ball->prepareBall(tmpl, parent);
    ballLayer_.addChild(ball);
    balls_.push_back(ball);
    return ball;
}

// firstPlay_ is cleared in endRound(), so a second chance within the first round also starts at
// the centre.
void ClassicMode::placeAtStart(Ball& ball) const {
    ball.setPosition(0, firstPlay_ ? 0 : DEAD_BALL_Y);
}

// Balls are made visible again before they go, because afterLastBurst() hides the dead one while
// the offer stands.
void ClassicMode::putBallsBack() {
    for (Ball* ball : balls_) {
        pf::Tweens::main().removeTweens(ball);
        ball->setVisible(true);
        ball->removeBall();
    }
    balls_.clear();
}

// Yields balls_.size() for a ball that is not in the list.
unsigned ClassicMode::indexOf(const Ball& ball) const {
    const auto it = std::find(balls_.begin(), balls_.end(), &ball);
    return static_cast<unsigned>(it - balls_.begin());
}

void ClassicMode::registerRoutine() {
    EnterFrameManager* frames = EnterFrameManager::current();
    if (!frames) {
        std::fprintf(stderr, "ClassicMode: no frame scheduler, the round cannot run\n");
        return;
    }
    frames->addFunction(Constants::FPS, &routine_);
    // Spikes grow at half the round's rate: the growth keeps the same step with the round's frames in
    // every run, however long the menu or the offer stood before.
    frames->restartGroup(SpikeHandler::SPIKE_FPS);
    routineRegistered_ = true;
    // Turns made while the round stood still (the show, the offer) are not swept through.
    if (figure_) settledRotation_ = figure_->getRotation();
}

// The flag makes a repeated call harmless: after a declined offer endRound() comes here although
// afterLastBurst() has already stopped the routine.
void ClassicMode::unregisterRoutine() {
    if (!routineRegistered_) return;
    EnterFrameManager::forgetEverywhere(&routine_);
    routineRegistered_ = false;
}

void ClassicMode::routine() {
    const Utils::UseSource ownNumbers(roundRandom_);
    ++roundFrames_;
    if (recorder_) {
        const std::uint64_t angle = getAngleBits();
        recorder_->frameTurned(angle ^ recordedAngle_);
        recordedAngle_ = angle;
    }
    playedTime_ += Constants::FRAME_TIME;
    // The round's clock is game time: it runs exactly while the round does.
    GameClock::advance(Constants::FRAME_TIME * MS_PER_SECOND);
    // Balls split off during the pass start moving in the next frame.
    const std::size_t count = balls_.size();
    bool wholePass = true;
    for (std::size_t i = 0; i < count && i < balls_.size() && wholePass; ++i)
        wholePass = playBall(i);
    // After every ball's pass, moved or not: the start's speed ramp counts the round's frames.
    for (Ball* ball : balls_)
        ball->rampStep();
    // A pass stopped early (a ball died) left the balls after it unswept by this frame's turn: the next
    // frame sweeps from the walls they last met, else they would meet the new angle in one jump.
    if (figure_ && wholePass) settledRotation_ = figure_->getRotation();
}

// The index is good only while the ball is in the list, so after a death nothing below may use it.
// A ball still bursting stops at the isSmashed() test and can neither score nor die twice.
bool ClassicMode::playBall(std::size_t index) {
    Ball& ball = *balls_[index];
    ball.changePos();
    if (ball.isSmashed()) return false;
    passEnded_ = false;
    bonusGenerator_.checkGems(ball, *figure_, collect_);
    // A skull among the collected bonuses kills the ball through collect_, which calls
    // applyBonus().
    if (passEnded_) return false;
    if (touchesSpike(ball)) {
        killBall(ball, DeathCause::Spike);
        return false;
    }
    if (!settleOnWalls(ball, index)) return false;
    // Tested a second time because settling can shift the ball and a bounce can change the spikes
    // around it.
    if (touchesSpike(ball)) {
        killBall(ball, DeathCause::Spike);
        return false;
    }
    recover(ball, index);
    return true;
}

bool ClassicMode::touchesSpike(const Ball& ball) const {
    return spike_->isHitSpike(ball.x(), ball.y(), static_cast<unsigned>(ball.getRadius()),
                              figure_->getRotation(), this);
}

bool ClassicMode::settleOnWalls(Ball& ball, std::size_t index) {
    // See WallContact: a large turn since the last frame is played in steps, so no wall jumps the ball.
    const double to = figure_->getRotation();
    const double turn = std::remainder(to - settledRotation_, 2 * std::numbers::pi);
    const unsigned steps = WallContact::stepsFor(turn, ball);
    bool scored = false;
    for (unsigned step = 1; step <= steps; ++step) {
        figure_->rotate(step == steps ? to : settledRotation_ + turn * step / steps);
        unsigned side = Figure::DIR_NONE;
        // A concave corner turning into the ball meets it with one side at one step and the other at a
        // later one: that is one contact, and scores once.
        if (WallContact::meet(ball, *figure_, side) != WallContact::Outcome::Bounce || scored) continue;
        scored = true;
        wallHit(ball, index, side);
        if (passEnded_) {
            figure_->rotate(to);
            return false;
        }
    }
    WallContact::release(ball, *figure_);
    return true;
}

void ClassicMode::recover(Ball& ball, std::size_t index) {
    // The last guard: a ball that still ended outside steps back, or goes to the centre.
    const int result = ball.recoverInside(*figure_);
    if (result != Ball::RECOVER_NONE && observer_)
        observer_->onRecover(static_cast<unsigned>(index), result == Ball::RECOVER_RESET);
}

// The order matters: the counter and the score change first, since changeSpikes() and bonusStep()
// read them. The score limit comes last because killAll() may take this ball out of the list.
void ClassicMode::wallHit(Ball& ball, std::size_t index, unsigned side) {
    if (noSpikesCounter_ > 0) --noSpikesCounter_;
    score_.increase();
    if (observer_) observer_->onWallHit(score_.getScore(), side, static_cast<unsigned>(index));
    changeSpikes(ball);
    controller_.changeThemeScore();
    bonusStep();
    ball.increaseSpeed();
    figure_->drawBorder();
    controller_.shakeScreen();
    playHitSound();
    // A limit of 0 means the level has none.
    if (maxScore_ > 0 && score_.getScore() == maxScore_) killAll();
}

void ClassicMode::playHitSound() const {
    SoundManager::getInstance().playSound(Sounds::getWallHitSound(score_.getScore()));
}

void ClassicMode::changeSpikes(const Ball& ball) {
    if (usesRanges(*level_)) {
        changeRandomSpikes(ball);
    } else if (usesScripts(*level_)) {
        changeScriptedSpikes();
    } else {
        // While hits are spared the built-in count is not asked for, so no random number is drawn
        // for it.
        const unsigned count =
            noSpikesCounter_ > 0 ? 0 : withSpikeBonus(builtInSpikeCount(score_.getScore()));
        const double lastChange = spike_->getLastHit();
        spike_->changeSpikes(count, ball.x(), ball.y(), ball.getSize(), this);
        if (count == 0 || spike_->getLastHit() != lastChange) reportSpikes(spike_->getSizeMod(), count);
    }
}

void ClassicMode::changeRandomSpikes(const Ball& ball) {
    const RandomSpikesTemplate* range = level_->getRSpikes(score_.getScore());
    // With no range for this score the present spikes stay as they are, and nothing is reported.
    if (!range) return;
    const unsigned count = noSpikesCounter_ > 0 ? 0 : withSpikeBonus(range->getSpikes());
    spike_->setSizeModFromRandomTemplate(range->getSize());
    const double lastChange = spike_->getLastHit();
    spike_->changeSpikes(count, ball.x(), ball.y(), ball.getSize(), this);
    // The handler ignores a request within its guard time; only a real change is reported.
    if (count == 0 || spike_->getLastHit() != lastChange) reportSpikes(spike_->getSizeMod(), count);
}

// The handler gets null when a star is in force, when the score has no scripted hit, or when the
// hit names no spikes; the reported count is then 0. spikeBonus_ plays no part in scripted
// layouts.
void ClassicMode::changeScriptedSpikes() {
    const HitTemplate* hit = noSpikesCounter_ > 0 ? nullptr : level_->getHit(score_.getScore());
    const std::vector<SpikeTemplate>* spikes = hit && hit->hasSpikes() ? &hit->getSpikes() : nullptr;
    spike_->changeSpikesFromTemplate(spikes);
    reportSpikes(spike_->getSizeMod(), spikes ? static_cast<unsigned>(spikes->size()) : 0);
}

unsigned ClassicMode::builtInSpikeCount(unsigned score) const {
    if (score == 0) return BUILT_IN_FIRST;
    if (score < BUILT_IN_LOW_SCORE) return Utils::getRandom(BUILT_IN_LOW_MIN, BUILT_IN_LOW_MAX);
    if (score < BUILT_IN_MID_SCORE) return Utils::getRandom(BUILT_IN_MID_MIN, BUILT_IN_MID_MAX);
    return Utils::getRandom(BUILT_IN_HIGH_MIN, BUILT_IN_HIGH_MAX);
}

// The sum is signed so that a negative bonus cannot wrap: 1 spike with a bonus of -2 gives -1 and
// so 0, while 4 with a bonus of 2 gives 6.
unsigned ClassicMode::withSpikeBonus(unsigned count) const {
    const long total = static_cast<long>(count) + spikeBonus_;
    return total > 0 ? static_cast<unsigned>(total) : 0;
}

void ClassicMode::reportSpikes(double size, unsigned asked) {
    if (observer_) observer_->onSpikesChanged(score_.getScore(), size, asked, *spike_);
}

// Runs at the start and after each bounce. Bonuses from index `before` on are reported as new,
// which relies on the generator adding at the end of its list. A level that is neither random nor
// scripted gets none here.
void ClassicMode::bonusStep() {
    const std::size_t before = bonusGenerator_.getBonuses().size();
    if (level_->isRandom()) {
        if (const RandomBonusesTemplate* range = level_->getRBonuses(score_.getScore()))
            bonusGenerator_.generateFromRandomTemplate(*range, balls_, *figure_);
    } else if (usesScripts(*level_)) {
        const HitTemplate* hit = level_->getHit(score_.getScore());
        if (hit && hit->hasBonuses()) bonusGenerator_.generateFromTemplate(hit->getBonuses());
    }
    reportNewBonuses(before);
    bonusGenerator_.increaseLifeCounter();
}

void ClassicMode::reportNewBonuses(std::size_t before) {
    if (!observer_) return;
    const std::vector<Bonus*>& bonuses = bonusGenerator_.getBonuses();
    for (std::size_t i = before; i < bonuses.size(); ++i)
        observer_->onBonusAdded(*bonuses[i]);
}

void ClassicMode::applyBonus(unsigned type, Ball& ball) {
    // A skull collected together with other bonuses ends the pass; what else it touched has no effect.
    if (passEnded_) return;
    if (observer_) observer_->onBonusCollected(type, indexOf(ball));
    switch (type) {
    case Bonus::TYPE_COIN:
        if (!watched_) CoinManager::getInstance().increase(1);
        break;
    case Bonus::TYPE_TRIPLE:
        splitBall(ball);
        break;
    case Bonus::TYPE_BALL_SIZE_UP:
        ball.changeSize(false);
        break;
    case Bonus::TYPE_BALL_SIZE_DOWN:
        ball.changeSize(true);
        break;
    case Bonus::TYPE_BALL_SPEED_UP:
        ball.increaseSpeed(SPEED_UP_STEPS);
        break;
    case Bonus::TYPE_BALL_SPEED_DOWN:
        ball.decreaseSpeed(SPEED_DOWN_STEPS);
        break;
    case Bonus::TYPE_SPIKE_SIZE_UP:
        spike_->increaseSize();
        changeSpikes(ball);
        break;
    case Bonus::TYPE_SPIKE_SIZE_DOWN:
        spike_->decreaseSize();
        changeSpikes(ball);
        break;
    case Bonus::TYPE_SPIKE_COUNT_UP:
        // Steps beyond the limit are lost, not saved up: at 2, another step up followed by one
        // down leaves 1.
        spikeBonus_ = std::min(spikeBonus_ + 1, MAX_SPIKE_BONUS);
        changeSpikes(ball);
        break;
    case Bonus::TYPE_SPIKE_COUNT_DOWN:
        spikeBonus_ = std::max(spikeBonus_ - 1, MIN_SPIKE_BONUS);
        changeSpikes(ball);
        break;
    case Bonus::TYPE_STAR:
        // Set, not added, so a second star only restarts the count. With a value of 2 the spikes
        // are cleared at once, the next bounce leaves 1 and still brings none, and the one after
        // leaves 0 and brings them back.
        noSpikesCounter_ = NO_SPIKES_BONUS;
        changeSpikes(ball);
        break;
    case Bonus::TYPE_SKULL:
        killBall(ball, DeathCause::Skull);
        break;
    default:
        std::fprintf(stderr, "ClassicMode: bonus of unknown type %u has no effect\n", type);
    }
}

void ClassicMode::splitBall(Ball& ball) {
    // With 6 balls in play there is room for one more, with 7 for none. The inner minimum keeps
    // the unsigned subtraction from going below zero.
    const std::size_t room = MAX_BALLS - std::min<std::size_t>(balls_.size(), MAX_BALLS);
    const std::size_t extra = std::min<std::size_t>(2, room);
    for (std::size_t i = 0; i < extra; ++i) {
        // No template: a split ball flies off in a direction of its own and speeds up by the fixed step,
        // whatever the level gives its own balls.
        Ball* split = addBall(nullptr, &ball);
        split->setPosition(ball.x(), ball.y());
    }
}

void ClassicMode::killBall(Ball& ball, DeathCause cause) {
    SoundManager::getInstance().playSound(Sounds::HIT_SPIKE);
    passEnded_ = true;
    if (balls_.size() == 1) {
        controller_.setTransitionState();
        // What follows the burst is settled now, at the moment of death.
        const bool offer = !secondAttempt_ && playedTime_ + RoundReward::PLAYED_TIME_TOLERANCE_SECONDS >=
                                                  Config::MIN_REW_PLAY_TIME;
        if (observer_) observer_->onDeath(cause, 0);
        ball.smash([this, offer] { afterLastBurst(offer); });
        return;
    }
    balls_.erase(std::find(balls_.begin(), balls_.end(), &ball));
    if (observer_) observer_->onDeath(cause, static_cast<unsigned>(balls_.size()));
    ball.smash();
}

// Taking the front ball each time avoids walking a list that shrinks. Three balls report 2, 1 and
// 0 left, and just the final call takes the path that ends the round or makes the offer.
void ClassicMode::killAll() {
    while (balls_.size() > 1)
        killBall(*balls_.front(), DeathCause::Limit);
    killBall(*balls_.front(), DeathCause::Limit);
}

void ClassicMode::afterLastBurst(bool offer) {
    if (!offer) {
        endRound();
        return;
    }
    Ball& dead = *balls_.front();
    dead.setVisible(false);
    // With the routine stopped, the game clock, the played time and the frame count stand still
    // until the answer comes.
    unregisterRoutine();
    offering_ = true;
    controller_.showSavePopUp(dead.getId(), [this](bool accepted) { onSecondChance(accepted); });
}

void ClassicMode::onSecondChance(bool accepted) {
    // The round waits for exactly one answer; any later one finds nothing to decide.
    if (!offering_) return;
    offering_ = false;
    // The answer arrives from the pop-up, outside start() and routine(), so the round's source has
    // to be put in use again for the draws below.
    const Utils::UseSource ownNumbers(roundRandom_);
    // The figure may have been turned while the offer stood, so later angle changes are counted
    // from here.
    recordedAngle_ = getAngleBits();
    if (recorder_) recorder_->secondChance(roundFrames_, accepted, recordedAngle_);
    balls_.front()->setVisible(true);
    if (!accepted) {
        endRound();
        return;
    }
    // Rules out another offer in this round. Score, played time and spike bonus carry on, but play
    // resumes with a single ball even on a level that starts with several.
    secondAttempt_ = true;
    putBallsBack();
    Ball& ball = *addBall(level_->hasBalls() ? &level_->getBalls().front() : nullptr);
    placeAtStart(ball);
    noSpikesCounter_ = NO_SPIKES_BONUS;
    changeSpikes(ball);
    controller_.setGameState();
    registerRoutine();
}

// gameOver() comes last, when the routine is off, the spike animation stopped and the bonuses
// hidden, so the controller takes over a round that is already at rest.
void ClassicMode::endRound() {
    firstPlay_ = false;
    if (recorder_) recorder_->roundEnded(getScore(), roundFrames_, playedTime_);
    unregisterRoutine();
    spike_->stop();
    bonusGenerator_.hide();
    controller_.gameOver();
}

void ClassicMode::leave() {
    if (!routineRegistered_ || offering_) return;
    firstPlay_ = false;
    if (recorder_) recorder_->roundLeft();
    unregisterRoutine();
    spike_->stop();
    bonusGenerator_.hide();
    // The first ball rests with the figure as a burst one would; the others leave the screen now.
    while (balls_.size() > 1) {
        Ball* extra = balls_.back();
        balls_.pop_back();
        pf::Tweens::main().removeTweens(extra);
        extra->removeBall();
    }
    controller_.setTransitionState();
    controller_.gameOver();
}

void ClassicMode::show(Callback callback) {
    // The last round's turn to rest may still be running; the player's drag owns the angle from now on.
    if (figure_) figure_->stopTurn();
    pf::Tweens& tweens = pf::Tweens::main();
    // A hide() still in progress would otherwise go on pulling the same position and scale the
    // other way.
    tweens.removeTweens(this);
    tweens.tween(this, Constants::getFrameTime(MOVE_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Y, controller_.getBigFormY())
        .animate(pf::Tween::Prop::Scale, LayoutHelper::adjustScaleX(1))
        .onComplete(std::move(callback));
    score_.show();
}

void ClassicMode::hide(Callback callback) {
    pf::Tweens& tweens = pf::Tweens::main();
    tweens.removeTweens(this);
    tweens.tween(this, Constants::getFrameTime(MOVE_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Y, controller_.getSmallFormY())
        .animate(pf::Tween::Prop::Scale, minScale_);
    if (!balls_.empty()) {
        Ball& ball = *balls_.front();
        tweens.removeTweens(&ball);
        // The ball now rests below the centre, and the next start takes it from there, whatever the last
        // round was (a watched one hands back the player's first-play flag from before it).
        firstPlay_ = false;
        ball.setPosition(0, DROP_START_Y);
        ball.setSizeMod(1);
        tweens.tween(&ball, Constants::getFrameTime(DROP_FRAMES), pf::Ease::EaseOutBounce)
            .animate(pf::Tween::Prop::Y, DEAD_BALL_Y)
            .onComplete(std::move(callback));
    } else if (callback) {
        callback();
    }
    if (figure_) figure_->hide();
    score_.hide();
}
