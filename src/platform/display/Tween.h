#pragma once
#include "platform/display/Easing.h"

#include <functional>
#include <vector>

namespace pf {

class DisplayObject;

// Animates numeric properties of one target from their values at the tween's start to given end values.
// Progress is clamped to [0, 1]; on repeat, time left over from the last loop is carried into the next,
// so repeats do not jerk.
class Tween {
  public:
    enum class Prop {
        X,
        Y,
        Rotation,
        ScaleX,
        ScaleY,
        Scale,
        Alpha,
        PivotX,
        PivotY,
        Width,
        Height,
        Brightness
    };
    using Getter = std::function<double()>;
    using Setter = std::function<void(double)>;

    // `target` names the owner for removeTweens(); it may be null for a free-standing tween.
    Tween(const void* target, double duration, Ease ease = Ease::Linear);

    Tween& animate(Prop prop, double endValue);
    // Any numeric property: read once when the tween starts, written every step.
    Tween& animate(Getter get, Setter set, double endValue);
    Tween& moveTo(double x, double y);
    Tween& scaleTo(double s);
    Tween& fadeTo(double alpha);
    Tween& rotateTo(double angle);

    Tween& setDelay(double seconds);
    // 0 repeats forever.
    Tween& setRepeatCount(int count);
    Tween& setReverse(bool reverse);
    Tween& setRepeatDelay(double seconds);
    Tween& onStart(std::function<void()> f);
    Tween& onUpdate(std::function<void()> f);
    Tween& onComplete(std::function<void()> f);
    Tween& onRepeat(std::function<void()> f);

    const void* target() const { return target_; }
    double totalTime() const { return duration_; }
    double currentTime() const { return current_; }
    double progress() const;
    bool isComplete() const { return complete_; }

    // Advances by dt seconds; returns true once the tween has finished (its onComplete has run).
    bool advance(double dt);

  private:
    struct Channel {
        Getter get;
        Setter set;
        double start = 0;
        double end = 0;
    };
    DisplayObject* object() const;
    void apply(double ratio);

    const void* target_;
    double duration_;
    Ease ease_;
    double delay_ = 0;
    double repeatDelay_ = 0;
    int repeatCount_ = 1;
    bool reverse_ = false;
    bool reversed_ = false;
    double current_ = 0;
    bool started_ = false;
    bool complete_ = false;
    std::vector<Channel> channels_;
    std::function<void()> onStart_, onUpdate_, onComplete_, onRepeat_;
};

} // namespace pf
