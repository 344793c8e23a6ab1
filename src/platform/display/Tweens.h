#pragma once
#include "platform/display/Tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

// The tween scheduler: owns running tweens and delayed calls and advances them by each frame's passed time.
// Adds made while advancing wait for the next pass; removals are marked and swept after it, so a tween may
// start or stop others (or itself) from its callbacks.
class Tweens {
  public:
    using Id = std::uint64_t;

    Tweens();
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Creates, schedules and returns a tween of `target`; configure it right away.
    Tween& tween(const void* target, double duration, Ease ease = Ease::Linear);
    Id add(std::unique_ptr<Tween> tween);
    // Calls `f` after `delay` seconds, `repeatCount` times (0: until cancelled), `delay` apart.
    Id delayedCall(std::function<void()> f, double delay, int repeatCount = 1);
    Id lastId() const { return nextId_ - 1; }
    void remove(Id id);
    void removeTweens(const void* target);
    bool containsTweens(const void* target) const;
    bool contains(Id id) const;
    void purge();
    int count() const;

    void advanceTime(double seconds);

    // The engine's scheduler, used by everything that animates (this thread's own while a
    // ThreadOverride<Tweens> scope lasts).
    static Tweens& main();
    // Drops every tween of `target` in every scheduler of this thread; display objects call it as they are
    // destroyed. A display object lives and dies on the thread that animates it.
    static void forgetTarget(const void* target);

  private:
    struct Entry {
        Id id;
        std::unique_ptr<Tween> tween;
        bool removed = false;
    };
    void sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> pending_;
    Id nextId_ = 1;
    bool advancing_ = false;
};

} // namespace pf
