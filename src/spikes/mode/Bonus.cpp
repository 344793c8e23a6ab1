/*
 * Takes a collectable bonus through appearing, resting and leaving, with one picture on display at
 * a time. A generate call sets its type, times and place; show() plays the appearing sequence, and
 * its end brings the idle state through onShown. The bonus can be hit and its life counter runs in
 * that state alone. hide() or collect() plays the leaving sequence, whose end returns the object
 * to GamePool through onHidden; recycle() goes there directly.
 */
#include "spikes/mode/Bonus.h"

#include "spikes/GamePool.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Figure.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/parser/BonusTemplate.h"
#include "spikes/parser/RandomBonusTemplate.h"
#include "utils/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr double DEGREES_HALF_TURN = 180;
constexpr const char* ATLAS_FOLDER = "bonuses/";
constexpr const char* IDLE_SUFFIX = "/idle";
constexpr const char* SHOW_SUFFIX = "/show";
constexpr const char* HIDE_SUFFIX = "/hide";

std::string pictureName(unsigned pictureNumber, const char* suffix) {
    return ATLAS_FOLDER + std::to_string(pictureNumber) + suffix;
}

void play(std::string_view id) {
    SoundManager::getInstance().playSound(id);
}

} // namespace

Bonus::Bonus() : showAnimation_({}, ANIMATION_FPS), hideAnimation_({}, ANIMATION_FPS) {
    showAnimation_.setFunction([this] { onShown(); });
    hideAnimation_.setFunction([this] { onHidden(); });
}

Bonus::~Bonus() {
    // The glide's repeated call holds this bonus, so it must be gone before the object is.
    stopGlide();
    showAnimation_.stop();
    hideAnimation_.stop();
}

unsigned Bonus::getPictureNumber(unsigned type) {
    switch (type) {
    case TYPE_TRIPLE:
    case TYPE_BALL_SIZE_UP:
    case TYPE_BALL_SIZE_DOWN:
    case TYPE_BALL_SPEED_UP:
    case TYPE_BALL_SPEED_DOWN:
    case TYPE_STAR:
    case TYPE_SKULL:
        return type;
    default:
        // The coin, the four spike bonuses, and any unknown kind look like a coin.
        return TYPE_COIN;
    }
}

const char* Bonus::getCollectSound(unsigned type) {
    switch (type) {
    case TYPE_TRIPLE:
        return Sounds::BONUS_TRIPLE_COLLECT;
    case TYPE_BALL_SIZE_UP:
        return Sounds::BONUS_SIZE_UP_COLLECT;
    case TYPE_BALL_SIZE_DOWN:
        return Sounds::BONUS_SIZE_DOWN_COLLECT;
    case TYPE_BALL_SPEED_UP:
        return Sounds::BONUS_SPEED_UP_COLLECT;
    case TYPE_BALL_SPEED_DOWN:
        return Sounds::BONUS_SPEED_DOWN_COLLECT;
    case TYPE_STAR:
        return Sounds::BONUS_STAR_COLLECT;
    case TYPE_SKULL:
        return Sounds::BONUS_DEATH_COLLECT;
    default:
        return Sounds::BONUS_COIN_COLLECT;
    }
}

void Bonus::setType(unsigned type) {
    type_ = type;
    const int picture = static_cast<int>(getPictureNumber(type));
    // Reused bonuses keep their frames when the picture stays the same: looking them up allocates.
    if (picture != pictureNumber_ || pictureGeneration_ != s_pictureGeneration)
        loadPictures(static_cast<unsigned>(picture));
}

void Bonus::loadPictures(unsigned pictureNumber) {
    pictureNumber_ = static_cast<int>(pictureNumber);
    // Once s_pictureGeneration moves on, the next setType loads the frames again even for the same
    // picture number.
    pictureGeneration_ = s_pictureGeneration;
    idle_.setTexture(Resources::getTexture(Resources::ATLAS, pictureName(pictureNumber, IDLE_SUFFIX)), true);
    showAnimation_.changeTextures(
        Resources::getTextures(Resources::ATLAS, pictureName(pictureNumber, SHOW_SUFFIX)));
    hideAnimation_.changeTextures(
        Resources::getTextures(Resources::ATLAS, pictureName(pictureNumber, HIDE_SUFFIX)));
    // Half the idle picture's width serves both axes and is rounded to a whole number: a width of
    // 75 gives 38. The showing and hiding sequences turn about the same pivot.
    const double centre = std::floor(idle_.localBounds().width / 2 + 0.5);
    setPivot(centre, centre);
}

void Bonus::generateFromRandomTemplate(const RandomBonusTemplate& tmpl, const std::vector<Ball*>& balls,
                                       const std::vector<Bonus*>& bonuses, const Figure& figure) {
    setType(tmpl.getType());
    delay_ = tmpl.getDelay();
    maxGemLife_ = tmpl.getLife();
    gemLifeCounter_ = 0;
    placeRandomly(balls, bonuses, figure);
}

void Bonus::generateFromTemplate(const BonusTemplate& tmpl) {
    setType(tmpl.getType());
    delay_ = tmpl.getDelay();
    maxGemLife_ = tmpl.getLife();
    gemLifeCounter_ = 0;
    lastDraws_ = 0;
    setPosition(tmpl.getX(), tmpl.getY());
}

void Bonus::placeRandomly(const std::vector<Ball*>& balls, const std::vector<Bonus*>& bonuses,
                          const Figure& figure) {
    const auto minR = static_cast<unsigned>(std::floor(BONUS_MAX_R * figure.getMinGemR()));
    const auto maxR = static_cast<unsigned>(std::floor(BONUS_MAX_R * figure.getMaxGemR()));
    unsigned counted = 0;
    unsigned uncounted = 0;
    double cx = 0, cy = 0;
    lastDraws_ = 0;
    // There are two budgets: overlaps with other bonuses first use up the free redraws, and other
    // bad places use up the counted tries. The loop therefore ends after at most MAX_FREE_REDRAWS
    // + GEN_ATTEMPS draws.
    for (;;) {
        const double angle = Utils::getRandom(0, MAX_ANGLE_DEGREES) * std::numbers::pi / DEGREES_HALF_TURN;
        const double rho = Utils::getRandom(minR, maxR);
        cx = rho * std::cos(angle);
        cy = rho * std::sin(angle);
        ++lastDraws_;

        // This bonus may be in the list itself; its old place must not count against the new one.
        const bool overlaps = std::any_of(bonuses.begin(), bonuses.end(), [&](const Bonus* other) {
            return other != this &&
                   GeomUtils::isCirclesIntersect(cx, cy, BONUS_RADIUS, other->x(), other->y(), BONUS_RADIUS);
        });
        if (overlaps && uncounted < MAX_FREE_REDRAWS) {
            ++uncounted;
            continue;
        }
        // A ball's direction polygon stands for the path ahead of it, so a bonus does not appear
        // right where a ball is about to fly.
        const bool inPath = std::any_of(balls.begin(), balls.end(), [&](const Ball* ball) {
            return GeomUtils::isInPolygon(cx, cy, ball->getDirPolygon(), 0);
        });
        if (!overlaps && !inPath) break;
        // A place in a ball's path, or on another bonus once the free redraws are spent: after the last
        // counted try it is taken all the same.
        if (++counted >= GEN_ATTEMPS) break;
    }
    setPosition(cx, cy);
}

void Bonus::showPicture(pf::Image* picture) {
    // Adding and removing go through here alone, so shown_ matches the child on display. A null
    // picture leaves nothing shown.
    if (shown_ == picture) return;
    if (shown_) removeChild(shown_);
    shown_ = picture;
    if (shown_) addChild(shown_);
}

void Bonus::show() {
    // A reused bonus must drop what is left of its last exit: the end of an old hiding sequence
    // would send it to the pool while it is on show.
    stopGlide();
    hideAnimation_.stop();
    showPicture(&showAnimation_);
    showAnimation_.play();
    state_ = STATE_SHOWING;
    play(Sounds::BONUS_SHOW);
}

void Bonus::onShown() {
    // A bonus sent away while appearing has its showing sequence stopped, but the guard keeps a late end
    // of pass from making it idle again.
    if (state_ != STATE_SHOWING) return;
    showPicture(&idle_);
    state_ = STATE_IDLE;
}

// `newState` must be STATE_HIDING or STATE_HIT_HIDING, as the guard knows a leaving bonus by these
// two. A second call does nothing, so the sound plays once and a collected bonus keeps its state.
void Bonus::hide(int newState) {
    if (state_ == STATE_HIDING || state_ == STATE_HIT_HIDING) return;
    showAnimation_.stop();
    showPicture(&hideAnimation_);
    hideAnimation_.play();
    state_ = newState;
    play(newState == STATE_HIT_HIDING ? getCollectSound(type_) : Sounds::BONUS_HIDE);
}

void Bonus::onHidden() {
    stopGlide();
    // Other tweens aimed at this bonus go too, or they would still move it after the pool has
    // given it out again.
    pf::Tweens::main().removeTweens(this);
    removeFromParent();
    GamePool::getInstance().putBonus(this);
}

// The bonus leaves and moves at once: the hiding sequence plays while the glide draws it after the
// ball. Being no longer idle, it cannot be hit again.
void Bonus::collect(const Ball& ball) {
    hide(STATE_HIT_HIDING);
    glideTo(ball);
}

void Bonus::glideTo(const Ball& ball) {
    stopGlide();
    // The ball stays valid: balls, like bonuses, belong to the pool for the whole run.
    const Ball* target = &ball;
    // Each run drops the last glide and aims a new one at where the ball is now, so a row of short
    // tweens follows a moving target.
    auto restart = [this, target] {
        pf::Tweens& tweens = pf::Tweens::main();
        if (glideTween_) tweens.remove(glideTween_);
        tweens.tween(this, GLIDE_TIME, pf::Ease::EaseOut).moveTo(target->x(), target->y());
        glideTween_ = tweens.lastId();
    };
    // Run once by hand, because the delayed call first fires after GLIDE_INTERVAL.
    restart();
    glideCall_ = pf::Tweens::main().delayedCall(restart, GLIDE_INTERVAL, GLIDE_REPEATS);
}

void Bonus::stopGlide() {
    pf::Tweens& tweens = pf::Tweens::main();
    if (glideCall_) tweens.remove(glideCall_);
    if (glideTween_) tweens.remove(glideTween_);
    // Zero means no tween, so this may be called at any time and more than once.
    glideCall_ = 0;
    glideTween_ = 0;
}

bool Bonus::isHitBonus(const Ball& ball) const {
    return state_ == STATE_IDLE &&
           GeomUtils::isCirclesIntersect(x(), y(), BONUS_RADIUS, ball.x(), ball.y(), ball.getRadius());
}

void Bonus::increaseLifeCounter() {
    // Time spent appearing or leaving does not count towards the bonus's life.
    if (state_ == STATE_IDLE) ++gemLifeCounter_;
}

void Bonus::recycle() {
    // Both sequences are stopped first, so that neither can end later and return the bonus to the
    // pool a second time.
    showAnimation_.stop();
    hideAnimation_.stop();
    // No longer idle, so isHitBonus refuses it while it waits in the pool.
    state_ = STATE_HIDING;
    onHidden();
}
