#pragma once
#include "platform/display/ThreadOverride.h"

#include <memory>

class GamePool;
class GlobalProfile;
class PointPool;
class SoundManager;
namespace pf {
class Tweens;
}

// A thread's own instances of what the game keeps one of per process and a round changes as it plays: the
// tween scheduler, the point and object pools, the sound manager (silent) and the profile (in memory).
// While it lives, every round played on the thread that made it uses these, so that several threads can
// play rounds headless at once, each as a process of its own would. The random numbers, the round's
// clock, the frame rate and the frame schedulers are kept per thread anyway. What rounds only read (the
// level configuration, the pictures) stays the process's, loaded before the first round.
//
// Made, used and destroyed on one thread; a second one on the same thread takes over until it ends.
class RoundContext {
  public:
    RoundContext();
    ~RoundContext();
    RoundContext(const RoundContext&) = delete;
    RoundContext& operator=(const RoundContext&) = delete;

  private:
    // Made in this order and torn down in the reverse one while every scope still holds: the pooled
    // balls give their points back and drop their tweens as they go.
    std::unique_ptr<pf::Tweens> tweens_;
    std::unique_ptr<PointPool> points_;
    std::unique_ptr<GamePool> pool_;
    std::unique_ptr<SoundManager> sounds_;
    std::unique_ptr<GlobalProfile> profile_;
    pf::ThreadOverride<pf::Tweens>::Scope tweensScope_;
    pf::ThreadOverride<PointPool>::Scope pointsScope_;
    pf::ThreadOverride<GamePool>::Scope poolScope_;
    pf::ThreadOverride<SoundManager>::Scope soundsScope_;
    pf::ThreadOverride<GlobalProfile>::Scope profileScope_;
};
