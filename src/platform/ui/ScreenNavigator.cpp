#include "platform/ui/ScreenNavigator.h"

#include <algorithm>
#include <cmath>

namespace pf {

ScreenNavigator::~ScreenNavigator() {
    // Both callbacks capture this, so neither may stay scheduled once the navigator is gone.
    Tweens::main().remove(flushCall_);
    Tweens::main().remove(flip_);
}

void ScreenNavigator::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    hasSize_ = true;
}

void ScreenNavigator::addScreen(const std::string& id, DisplayObject* screen) {
    for (auto& [key, s] : screens_)
        if (key == id) {
            s = screen;
            return;
        }
    screens_.emplace_back(id, screen);
}

void ScreenNavigator::removeScreen(const std::string& id) {
    if (id == activeId_) {
        // Settling the transition first leaves a half-turned screen at rest, with no tween running
        // on it when it is taken off.
        finishTransition();
        if (DisplayObject* s = getScreen(id)) removeChild(s);
        activeId_.clear();
    }
    std::erase(stack_, id);
    std::erase_if(screens_, [&](const auto& e) { return e.first == id; });
}

DisplayObject* ScreenNavigator::getScreen(const std::string& id) const {
    for (const auto& [key, s] : screens_)
        if (key == id) return s;
    return nullptr;
}

void ScreenNavigator::showScreen(const std::string& id, Transition t) {
    request(Kind::Show, id, t);
}
void ScreenNavigator::pushScreen(const std::string& id, Transition t) {
    request(Kind::Push, id, t);
}
void ScreenNavigator::popScreen(Transition t) {
    request(Kind::Pop, {}, t);
}
void ScreenNavigator::clearScreen(Transition t) {
    request(Kind::Clear, {}, t);
}

void ScreenNavigator::request(Kind kind, const std::string& id, Transition transition) {
    requests_.push_back({kind, id, transition});
    // One pending call serves however many requests are made before it runs.
    if (Tweens::main().contains(flushCall_)) return;
    flushCall_ = Tweens::main().delayedCall([this] { flush(); }, 0);
}

void ScreenNavigator::flush() {
    // flush() can also be called directly, ahead of the delayed call; removing that call and
    // zeroing the id lets the next request schedule a new one.
    Tweens::main().remove(flushCall_);
    flushCall_ = 0;
    // Requests made while these are applied (from transition events) wait for the next step.
    std::vector<Request> batch;
    batch.swap(requests_);
    for (const Request& r : batch)
        apply(r);
}

// With the stack at [a, b], Show c gives [a, c], Push d then gives [a, c, d], and Pop returns to
// [a, c]. Ids are looked up here and not when requested, so a screen added in between counts; an
// unknown one drops the request.
void ScreenNavigator::apply(const Request& r) {
    switch (r.kind) {
    case Kind::Show:
        if (!getScreen(r.id)) return;
        if (stack_.empty())
            stack_.push_back(r.id);
        else
            stack_.back() = r.id;
        break;
    case Kind::Push:
        if (!getScreen(r.id)) return;
        stack_.push_back(r.id);
        break;
    case Kind::Pop:
        if (stack_.empty()) return;
        stack_.pop_back();
        break;
    case Kind::Clear:
        stack_.clear();
        break;
    }
    const std::string target = stack_.empty() ? std::string() : stack_.back();
    // Pushing the id already shown deepens the stack without any transition.
    if (target != activeId_) switchTo(target, r.transition);
}

void ScreenNavigator::switchTo(const std::string& id, Transition transition) {
    finishTransition();
    DisplayObject* old = getScreen(activeId_);
    activeId_ = id;
    incoming_ = getScreen(id);
    const bool flip = transition != Transition::None;
    flipDirection_ = transition == Transition::FlipRight ? -1 : 1;
    if (old) {
        startOut(old);
        if (flip) {
            flipTween(old, 1, 0, Ease::EaseIn, flipDirection_).onComplete([this] { endOut(); });
            flip_ = Tweens::main().lastId();
            return;
        }
        endOut();
        return;
    }
    startIn(flip);
}

void ScreenNavigator::startOut(DisplayObject* screen) {
    outgoing_ = screen;
    phase_ = Phase::Out;
    restX_ = screen->x();
    restScaleX_ = screen->scaleX();
    // The navigator, not the screen, stops touches while it turns: a screen may change its own flag
    // meanwhile (a wheel that stops spinning), and that must hold once the flip is over.
    setTouchable(false);
    screen->dispatchEventWith(TRANSITION_OUT_START);
}

void ScreenNavigator::endOut() {
    DisplayObject* screen = outgoing_;
    const bool animate = flip_ != 0;
    Tweens::main().remove(flip_);
    flip_ = 0;
    outgoing_ = nullptr;
    screen->setX(restX_);
    screen->setScaleX(restScaleX_);
    removeChild(screen);
    screen->dispatchEventWith(TRANSITION_OUT_COMPLETE);
    startIn(animate);
}

void ScreenNavigator::startIn(bool animate) {
    DisplayObject* screen = incoming_;
    if (!screen) {
        phase_ = Phase::Idle;
        setTouchable(true);
        dispatchEventWith(Event::CHANGE);
        return;
    }
    phase_ = Phase::In;
    addChild(screen);
    restX_ = screen->x();
    restScaleX_ = screen->scaleX();
    screen->dispatchEventWith(TRANSITION_IN_START);
    if (!animate) {
        endIn();
        return;
    }
    setTouchable(false);
    // Past edge-on the same turn shows the new card, the edge that came nearer now on its other side.
    flipTween(screen, 0, 1, Ease::EaseOut, -flipDirection_).onComplete([this] { endIn(); });
    flip_ = Tweens::main().lastId();
}

void ScreenNavigator::endIn() {
    DisplayObject* screen = incoming_;
    Tweens::main().remove(flip_);
    flip_ = 0;
    incoming_ = nullptr;
    phase_ = Phase::Idle;
    screen->setX(restX_);
    screen->setScaleX(restScaleX_);
    setTouchable(true);
    screen->dispatchEventWith(TRANSITION_IN_COMPLETE);
    dispatchEventWith(Event::CHANGE);
}

void ScreenNavigator::finishTransition() {
    if (phase_ == Phase::Out) {
        // Skip the old screen's turn and the new one's: both land where they would at the end.
        Tweens::main().remove(flip_);
        flip_ = 0;
        endOut();
    }
    // Reached with Phase::In only when the new screen was already turning in; after the branch
    // above, endIn() has run and the phase is Idle.
    if (phase_ == Phase::In) endIn();
}

Tween& ScreenNavigator::flipTween(DisplayObject* screen, double from, double to, Ease ease, double nearSide) {
    const double x0 = restX_, sx0 = restScaleX_, c = centreX(screen);
    const double half = c - x0, eye = FLIP_EYE_DISTANCE * 2 * std::fabs(half);
    auto set = [screen, sx0, c, half, eye, nearSide](double s) {
        // s is the cosine of the card's turn. Its edges, half a width from the centre line, seen from `eye`
        // in front of it: the one turned towards the eye by half·sin comes out wider, the other narrower.
        const double depth = half * std::sqrt(std::max(0.0, 1 - s * s));
        if (eye <= 0) {
            screen->setScaleX(sx0 * s);
            screen->setX(c - half * s);
            return;
        }
        const double right = half * s * eye / (eye - nearSide * depth);
        const double left = -half * s * eye / (eye + nearSide * depth);
        screen->setScaleX(sx0 * (right - left) / (2 * half));
        screen->setX(c + left);
    };
    set(from);
    return Tweens::main().tween(this, FLIP_HALF_TIME, ease).animate([from] { return from; }, set, to);
}

double ScreenNavigator::centreX(DisplayObject* screen) const {
    if (hasSize_) return width_ / 2;
    // Measured in the navigator's coordinates, and before the first squeeze, since flipTween()
    // takes the centre ahead of set(from).
    const Rectangle b = screen->getBounds(this);
    return b.x + b.width / 2;
}

} // namespace pf
