/*
 * Runs a set of channels, each a getter, a setter and an end value, along one eased timeline. The
 * setup calls return the tween for chaining and should come before the first step; advance() then
 * uses up the delay, reads the start values once, writes every channel and decides between another
 * loop and completion. Property animations are turned into the same getter and setter pairs as
 * custom ones.
 */
#include "platform/display/Tween.h"

#include "platform/display/DisplayObject.h"

#include <algorithm>

namespace pf {

Tween::Tween(const void* target, double duration, Ease ease)
    : target_(target), duration_(std::max(0.0, duration)), ease_(ease) {}

// The cast only undoes a conversion to void*, so `target` must have been passed as a DisplayObject
// pointer for the Prop overload to work.
DisplayObject* Tween::object() const {
    return static_cast<DisplayObject*>(const_cast<void*>(target_));
}

Tween& Tween::animate(Prop prop, double endValue) {
    // The lambdas keep this raw pointer, so it must be non-null and outlive the tween's steps.
    DisplayObject* o = object();
    Getter get;
    Setter set;
    switch (prop) {
    case Prop::X:
        get = [o] { return o->x(); };
        set = [o](double v) { o->setX(v); };
        break;
    case Prop::Y:
        get = [o] { return o->y(); };
        set = [o](double v) { o->setY(v); };
        break;
    case Prop::Rotation:
        get = [o] { return o->rotation(); };
        set = [o](double v) { o->setRotation(v); };
        break;
    case Prop::ScaleX:
        get = [o] { return o->scaleX(); };
        set = [o](double v) { o->setScaleX(v); };
        break;
    case Prop::ScaleY:
        get = [o] { return o->scaleY(); };
        set = [o](double v) { o->setScaleY(v); };
        break;
    case Prop::Scale:
        // The start value comes from scaleX alone; a different scaleY plays no part.
        get = [o] { return o->scaleX(); };
        set = [o](double v) { o->setScale(v); };
        break;
    case Prop::Alpha:
        get = [o] { return o->alpha(); };
        set = [o](double v) { o->setAlpha(v); };
        break;
    case Prop::PivotX:
        get = [o] { return o->pivotX(); };
        set = [o](double v) { o->setPivotX(v); };
        break;
    case Prop::PivotY:
        get = [o] { return o->pivotY(); };
        set = [o](double v) { o->setPivotY(v); };
        break;
    case Prop::Width:
        get = [o] { return o->width(); };
        set = [o](double v) { o->setWidth(v); };
        break;
    case Prop::Height:
        get = [o] { return o->height(); };
        set = [o](double v) { o->setHeight(v); };
        break;
    case Prop::Brightness:
        get = [o] { return o->brightness(); };
        set = [o](double v) { o->setBrightness(v); };
        break;
    }
    return animate(std::move(get), std::move(set), endValue);
}

Tween& Tween::animate(Getter get, Setter set, double endValue) {
    // The 0 is a placeholder that advance() replaces when the tween starts; a channel added later
    // would run from 0.
    channels_.push_back(Channel{std::move(get), std::move(set), 0, endValue});
    return *this;
}

Tween& Tween::moveTo(double x, double y) {
    return animate(Prop::X, x).animate(Prop::Y, y);
}
Tween& Tween::scaleTo(double s) {
    return animate(Prop::Scale, s);
}
Tween& Tween::fadeTo(double a) {
    return animate(Prop::Alpha, a);
}
Tween& Tween::rotateTo(double a) {
    return animate(Prop::Rotation, a);
}

Tween& Tween::setDelay(double s) {
    delay_ = std::max(0.0, s);
    return *this;
}
Tween& Tween::setRepeatCount(int c) {
    // A negative count becomes 0, which repeats forever.
    repeatCount_ = std::max(0, c);
    return *this;
}
Tween& Tween::setReverse(bool r) {
    reverse_ = r;
    return *this;
}
Tween& Tween::setRepeatDelay(double s) {
    repeatDelay_ = std::max(0.0, s);
    return *this;
}
Tween& Tween::onStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> f) {
    onUpdate_ = std::move(f);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}
Tween& Tween::onRepeat(std::function<void()> f) {
    onRepeat_ = std::move(f);
    return *this;
}

double Tween::progress() const {
    if (duration_ <= 0) return started_ ? 1 : 0;
    return std::clamp(current_ / duration_, 0.0, 1.0);
}

void Tween::apply(double ratio) {
    // Flipping before easing makes the way back retrace the same curve. With linear easing from 10
    // to 20, a ratio of 0.25 writes 12.5 going forward and 17.5 going back.
    double r = reversed_ ? 1 - ratio : ratio;
    double eased = applyEase(ease_, r);
    for (auto& c : channels_)
        c.set(c.start + (c.end - c.start) * eased);
}

bool Tween::advance(double dt) {
    if (complete_) return true;
    if (delay_ > 0) {
        // A step that just uses up the delay does not start the tween yet. With 0.5 s of delay
        // left, a step of 0.7 starts it with 0.2 s.
        if (dt <= delay_) {
            delay_ -= dt;
            return false;
        }
        dt -= delay_;
        delay_ = 0;
    }
    if (!started_) {
        started_ = true;
        // Read after the delay, so changes made to the target while waiting are respected.
        for (auto& c : channels_)
            c.start = c.get();
        if (onStart_) onStart_();
    }
    current_ += dt;
    const double ratio = duration_ <= 0 ? 1 : std::min(1.0, current_ / duration_);
    apply(ratio);
    if (onUpdate_) onUpdate_();
    if (ratio < 1) return false;

    // A count of 3 plays three loops: onRepeat runs after the first two, onComplete after the
    // last.
    if (repeatCount_ == 0 || repeatCount_ > 1) {
        if (repeatCount_ > 1) --repeatCount_;
        const double leftover = duration_ > 0 ? current_ - duration_ : 0;
        if (reverse_) {
            reversed_ = !reversed_;
        }
        current_ = 0;
        delay_ = repeatDelay_;
        if (onRepeat_) onRepeat_();
        // With a duration of 1 and 2.5 s elapsed, 1.5 s goes into the next call, where any repeat
        // delay is taken off first. A zero duration stops here, as it would otherwise recurse
        // without end when repeating forever.
        if (leftover > 0 && duration_ > 0) return advance(leftover);
        return false;
    }
    complete_ = true;
    if (onComplete_) {
        // Moved to a local so the function stays alive while it runs, even if it sets a new
        // onComplete.
        auto f = std::move(onComplete_);
        onComplete_ = nullptr;
        f();
    }
    return true;
}

} // namespace pf
