/*
 * Flies one ball by fixed steps, remembers where it has been and changes its course at walls. A
 * flight begins with prepareBall; then changePos advances the centre and records the old one,
 * rampStep raises the starting speed, hitWall or keepOff and mirror correct the course, and
 * revertPos and recoverInside walk back along the record. Moves and bounces end by refreshing the
 * direction polygon; after rampStep it follows with the next changePos. History points are
 * borrowed from PointPool and must go back to it. A burst runs on its own frame function and ends
 * in the callback or in removeBall.
 */
#include "spikes/mode/Ball.h"

#include "app/Constants.h"
#include "platform/display/Easing.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Resources.h"
#include "spikes/Utils.h"
#include "spikes/mode/Figure.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/PointPool.h"
#include "spikes/parser/BallTemplate.h"
#include "utils/EnterFrameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

constexpr double SMASH_ALPHA_STEP = 0.2;
constexpr double SMASH_FADE_POWER = 4;
constexpr double SMASH_SPREAD = 20;
constexpr double DEGREES = 180;
// The history holds REV_LENGTH + 1 positions and takes one more before dropping the oldest.
constexpr std::size_t HISTORY_RESERVE = Ball::REV_LENGTH + 2;
constexpr std::size_t DIR_POLYGON_POINTS = 4;

// For values from 0 up, since a negative result does not fit the unsigned cast: 47.3 gives 47 and
// 98.9 gives 99.
unsigned roundHalfUp(double v) {
    return static_cast<unsigned>(std::floor(v + 0.5));
}

} // namespace

Ball::Ball(unsigned skinId) {
    history_.reserve(HISTORY_RESERVE);
    dirPolygon_.reserve(DIR_POLYGON_POINTS);
    addChild(&picture_);
    for (pf::Image& f : fragments_) {
        f.setVisible(false);
        addChild(&f);
    }
    smashStep_.set([this] { smashStep(); });
    changeSkin(skinId);
    setSizeMod(1, true);
}

Ball::~Ball() {
    clearHistory();
    PointPool::getInstance().putPoints(dirPolygon_);
}

pf::Texture Ball::lookupTexture(unsigned skinId) {
    return Resources::getTexture(Resources::ATLAS, "balls/" + std::to_string(skinId));
}

void Ball::changeSkin(unsigned id) {
    skinId_ = id;
    picture_.setTexture(lookupTexture(id), false);
    // The picture is laid out at the base size whatever the texture's pixel size; scale sets the diameter.
    picture_.setFrameSize(SIZE, SIZE);
}

double Ball::fullSpeed() const {
    // Both steps come to 390 units a second: 13 at 30 frames, 6.5 at 60.
    return Constants::FPS == 30 ? BALL_SPEED_30 : BALL_SPEED_60;
}

void Ball::clearHistory() {
    PointPool::getInstance().putPoints(history_);
}

void Ball::refreshDirPolygon() {
    GeomUtils::refreshBallDirectionPolygon(*this, DIR_LENGTH, dirPolygon_);
}

void Ball::setSpeed(double vx, double vy) {
    // A ramp left running would overwrite this velocity at the next rampStep.
    ramping_ = false;
    velocity_ = {vx, vy};
    refreshDirPolygon();
}

void Ball::prepareBall(const BallTemplate* tmpl, const Ball* parent) {
    ramping_ = false;
    template_ = tmpl;
    setPosition(0, 0);
    // Positions left from an earlier flight would let revertPos throw the ball back into it.
    clearHistory();

    // Size and speed come from the parent first, then the template, then the defaults. The
    // direction below is chosen apart from this: a split ball also takes it from the template, or
    // at random without a fixed one.
    if (parent) {
        setSizeMod(parent->sizeMod_, true);
        speedMod_ = parent->speedMod_;
    } else if (tmpl) {
        setSizeMod(tmpl->getSize(), false);
        speedMod_ = tmpl->getSpeed();
    } else {
        setSizeMod(1, true);
        speedMod_ = 1;
    }

    double dx, dy;
    if (tmpl && !tmpl->isRandom()) {
        const double d = tmpl->getDirection() * std::numbers::pi / DEGREES;
        dx = std::cos(d);
        dy = std::sin(d);
    } else {
        // A square, not a circle, of directions: the diagonals come up somewhat more often.
        dx = 2 * Utils::random() - 1;
        dy = 2 * Utils::random() - 1;
        const double len = std::sqrt(dx * dx + dy * dy);
        // A draw of exactly (0, 0) has no direction and would divide by zero, so it flies to the
        // right.
        if (len > 0) {
            dx /= len;
            dy /= len;
        } else {
            dx = 1;
            dy = 0;
        }
    }
    speedModDelta_ = tmpl ? tmpl->getSpeedMod() : DEFAULT_SPEED_MOD_DELTA;
    const double vx = dx * fullSpeed(), vy = dy * fullSpeed();

    if (parent) {
        velocity_ = {vx, vy};
    } else {
        // The ball stands still until rampStep is called.
        velocity_ = {0, 0};
        rampTarget_ = {vx, vy};
        rampElapsed_ = 0;
        ramping_ = true;
    }
    refreshDirPolygon();
    firstHit_ = false;
    contacts_ = 0;
}

void Ball::setInContact(unsigned side, bool inContact) {
    // Shifting a 64-bit value by 64 or more is undefined, so such sides are dropped before the
    // shift.
    if (side >= MAX_CONTACT_SIDES) return;
    const std::uint64_t bit = std::uint64_t{1} << side;
    contacts_ = inContact ? contacts_ | bit : contacts_ & ~bit;
}

void Ball::changePos() {
    PointPool& pool = PointPool::getInstance();
    // At most six positions are kept. As revertPos uses up two at a time, a full history allows
    // three reverts.
    if (history_.size() > REV_LENGTH) {
        pool.putPoint(history_.front());
        history_.erase(history_.begin());
    }
    // Recorded before the move, so the newest entry is where the latest step began, not where the
    // ball is now.
    history_.push_back(pool.getPoint(x(), y()));
    setPosition(x() + velocity_.x * speedMod_, y() + velocity_.y * speedMod_);
    refreshDirPolygon();
}

// Goes back two steps, not one. After steps from A to B to C to D the history is A, B, C: C is
// dropped, the ball lands on B, and A alone remains, too little for another revert.
void Ball::revertPos() {
    if (!canRevert()) return;
    PointPool& pool = PointPool::getInstance();
    pool.putPoint(history_.back());
    history_.pop_back();
    pf::Point* back = history_.back();
    history_.pop_back();
    setPosition(back->x, back->y);
    pool.putPoint(back);
    velocity_.x = -velocity_.x;
    velocity_.y = -velocity_.y;
    refreshDirPolygon();
}

void Ball::hitWall(Figure& figure) {
    if (!firstHit_) {
        // The ramp-up ends here: the ball keeps the speed it has reached.
        ramping_ = false;
        firstHit_ = true;
    }
    figure.getDirection(*this);
    const pf::Point& c = figure.getLastCollPoint();
    const double length = figure.getLastCollLength();
    const double bx = x(), by = y();
    const double dist = GeomUtils::getDistance(c.x, c.y, bx, by);
    if (dist <= 0) {
        // A centre right on the contact point gives no normal to push along or mirror about: send the ball
        // back the way it came rather than to a position that is not a number.
        velocity_.x = -velocity_.x;
        velocity_.y = -velocity_.y;
        refreshDirPolygon();
        return;
    }
    // Along the line from the contact through the centre, to size − L from the contact: the overlap is
    // mirrored to the inside.
    const double k = (size_ - length) / dist;
    // With size 86, a contact at (100, 0), a centre at (60, 0) and a length of 40, k is 46 / 40 =
    // 1.15 and the centre moves to (54, 0). It was 3 short of the radius 43 and is now 3 beyond
    // it.
    const double nx0 = c.x + k * (bx - c.x), ny0 = c.y + k * (by - c.y);
    setPosition(nx0, ny0);
    const double nd = GeomUtils::getDistance(c.x, c.y, nx0, ny0);
    // Zero when the size equals the length, which puts the centre on the contact; there is then no
    // normal, and the velocity stays as it is.
    if (nd > 0) {
        const double nx = (c.x - nx0) / nd, ny = (c.y - ny0) / nd;
        const double dot = velocity_.x * nx + velocity_.y * ny;
        velocity_.x -= 2 * dot * nx;
        velocity_.y -= 2 * dot * ny;
    }
    refreshDirPolygon();
}

void Ball::keepOff(const pf::Point& contact, const pf::Point& outward) {
    const double r = getRadius();
    // `outward` must have length 1 for the gap to be one radius: with radius 43, a contact at
    // (100, 0) and outward (1, 0), the centre goes to (57, 0).
    setPosition(contact.x - r * outward.x, contact.y - r * outward.y);
    refreshDirPolygon();
}

void Ball::mirror(const pf::Point& outward) {
    if (!firstHit_) {
        ramping_ = false;
        firstHit_ = true;
    }
    // The sign is not checked: a ball already heading inward would be turned outward, so call this
    // for one moving towards the wall. With outward (1, 0), a velocity of (5, 2) becomes (-5, 2).
    const double dot = velocity_.x * outward.x + velocity_.y * outward.y;
    velocity_.x -= 2 * dot * outward.x;
    velocity_.y -= 2 * dot * outward.y;
    refreshDirPolygon();
}

int Ball::recoverInside(const Figure& figure) {
    if (!figure.isPointOut(x(), y())) return RECOVER_NONE;
    // Ends even if no remembered place is inside, because each revert takes two entries off the
    // history.
    while (figure.isPointOut(x(), y()) && canRevert())
        revertPos();
    if (!figure.isPointOut(x(), y())) return RECOVER_STEPPED;
    setPosition(0, 0);
    refreshDirPolygon();
    return RECOVER_RESET;
}

void Ball::rampStep() {
    if (!ramping_) return;
    // The ease-out curve of the ramp, over RAMP_TIME of game time. A position reverted meanwhile flies on
    // at the ramp's speed, as it always did.
    rampElapsed_ += Constants::FRAME_TIME;
    const double ratio = std::min(1.0, rampElapsed_ / RAMP_TIME);
    const double eased = pf::applyEase(pf::Ease::EaseOut, ratio);
    // Scaled from the target, not from the current velocity, so a reversal made by revertPos
    // during the ramp lasts until the next call here.
    velocity_ = {rampTarget_.x * eased, rampTarget_.y * eased};
    if (ratio >= 1) ramping_ = false;
}

void Ball::increaseSpeed(double pow) {
    // From 1 with the default delta and a pow of 1, the fifteenth rise reaches the upper limit of
    // 1.5; the third drop below reaches 0.9.
    speedMod_ = std::clamp(speedMod_ + speedModDelta_ * pow, MIN_BALL_SPEED_MOD, MAX_BALL_SPEED_MOD);
}

void Ball::decreaseSpeed(double pow) {
    speedMod_ = std::clamp(speedMod_ - speedModDelta_ * pow, MIN_BALL_SPEED_MOD, MAX_BALL_SPEED_MOD);
}

void Ball::changeSize(bool decreased) {
    setSizeMod(decreased ? sizeMod_ - SIZE_STEP : sizeMod_ + SIZE_STEP);
}

// The size, and the radius with it, changes at once. Without `force` the picture alone takes
// SIZE_TIME to catch up, so for that time what is seen differs from what collides.
void Ball::setSizeMod(double mod, bool force) {
    sizeMod_ = std::clamp(mod, MIN_SIZE, MAX_SIZE);
    size_ = roundHalfUp(SIZE * sizeMod_);
    // An earlier size change still running would otherwise go on pulling the picture to its old
    // goal.
    pf::Tweens::main().removeTweens(&picture_);
    const double s = size_;
    if (force) {
        picture_.setWidth(s);
        picture_.setHeight(s);
        setPivot(s / 2, s / 2);
        return;
    }
    pf::Tweens::main()
        .tween(&picture_, SIZE_TIME, pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Width, s)
        .animate(pf::Tween::Prop::Height, s)
        .onUpdate([this] {
            // The pivot follows the width at each update, or the growing picture would slide off
            // the ball's position.
            const double half = picture_.width() / 2;
            setPivot(half, half);
        });
}

void Ball::smash(std::function<void()> callback) {
    smashCallback_ = std::move(callback);
    const double fragment = SMASH_SIZE * sizeMod_;
    // The pivot is the ball's centre in its own frame, so the fragments start in the middle of the
    // picture.
    const double cx = pivotX(), cy = pivotY();
    for (unsigned i = 0; i < SMASH_BALLS; ++i) {
        pf::Image& f = fragments_[i];
        f.setVisible(true);
        f.setAlpha(1);
        f.setTexture(picture_.texture(), false);
        f.setFrameSize(fragment, fragment);
        f.setScale(1);
        f.setPosition(std::floor(cx - fragment / 2 + 0.5), std::floor(cy - fragment / 2 + 0.5));
        const double vx = SMASH_SPREAD * Utils::random() - SMASH_SPREAD / 2;
        const double vy = SMASH_SPREAD * Utils::random() - SMASH_SPREAD / 2;
        fragmentSpeeds_[i] = {vx, vy};
    }
    smashCounter_ = 0;
    EnterFrameManager* frames = EnterFrameManager::current();
    // The callback then runs before smash returns, so a caller must be ready for that.
    if (!frames) {
        std::fprintf(stderr, "Ball: no frame scheduler, the burst ends at once\n");
        finishSmash();
        return;
    }
    frames->addFunction(Constants::FPS, &smashStep_);
    smashRegistered_ = true;
}

void Ball::smashStep() {
    const unsigned fps = Constants::FPS;
    // The fragments move for as many steps as there are frames in a second; the call after those
    // ends the burst.
    if (smashCounter_ >= fps) {
        finishSmash();
        return;
    }
    const double g = fps == 30 ? 2 * SMASH_GRAVITY : SMASH_GRAVITY;
    picture_.setAlpha(std::max(0.0, picture_.alpha() - SMASH_ALPHA_STEP));
    // The fourth power keeps the fragments nearly solid for most of the burst: halfway through,
    // the alpha is still 0.9375.
    const double fade = 1 - std::pow(static_cast<double>(smashCounter_) / fps, SMASH_FADE_POWER);
    for (unsigned i = 0; i < SMASH_BALLS; ++i) {
        pf::Image& f = fragments_[i];
        pf::Point& v = fragmentSpeeds_[i];
        // Adding half of g moves the fragment by the mean of its speeds before and after this
        // step.
        f.setPosition(f.x() + v.x, f.y() + v.y + g / 2);
        f.setAlpha(fade);
        v.y += g;
    }
    ++smashCounter_;
}

void Ball::finishSmash() {
    if (smashRegistered_) {
        EnterFrameManager::forgetEverywhere(&smashStep_);
        smashRegistered_ = false;
    }
    // The same ball may fly again, so the picture faded by smashStep is made solid here.
    picture_.setAlpha(1);
    for (pf::Image& f : fragments_)
        f.setVisible(false);
    // The callback may start a new flight or hand the ball back to the pool; take it out first.
    std::function<void()> callback = std::move(smashCallback_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    smashCallback_ = nullptr;
    if (callback)
        callback();
    else
        removeBall();
}

void Ball::removeBall() {
    // Taken off the display before the pool gets it; from then on the pool may hand the ball out
    // again.
    removeFromParent();
    GamePool::getInstance().putBall(this);
}
