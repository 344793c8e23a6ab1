#pragma once
#include "utils/FPSHandler.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace pf {
class Stage;
}
class FrameFunction;

// The game's one per-frame scheduler. Jobs register a function at a rate in calls per second; functions of
// one rate (and "always" flag) form a group that runs every FPS/rate frames. Time is counted in frames.
class EnterFrameManager {
  public:
    // Subscribes to the stage's per-frame event; with no stage, tick() is called by hand (tests, simulator).
    explicit EnterFrameManager(pf::Stage* stage);
    ~EnterFrameManager();
    EnterFrameManager(const EnterFrameManager&) = delete;
    EnterFrameManager& operator=(const EnterFrameManager&) = delete;

    void addFunction(unsigned fps, FrameFunction* func, bool always = false);
    void removeFunction(unsigned fps, FrameFunction* func, bool always = false);
    bool hasFunction(unsigned fps, const FrameFunction* func, bool always = false) const;
    void pause() { paused_ = true; }
    void unpause() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void speedUp() { changeSpeed(2); }
    void slowDown() { changeSpeed(1); }
    void changeSpeed(double speed);
    double speed() const { return speed_; }

    // One frame: every group that may run now is updated.
    void tick();

    const FPSHandler* group(unsigned fps, bool always = false) const;
    // The group of that rate runs at the next tick, whatever its phase was (no effect when there is none).
    void restartGroup(unsigned fps, bool always = false);
    static void forgetEverywhere(const FrameFunction* func);
    // The scheduler made last (the main object's); per-frame jobs register with it.
    // Per thread: a thread playing rounds of its own (a server's checks) schedules only its own frames.
    static EnterFrameManager* current();

  private:
    using Key = std::pair<unsigned, bool>;
    pf::Stage* stage_;
    unsigned listener_ = 0;
    bool paused_ = false;
    double speed_ = 1;
    unsigned long frame_ = 0;
    std::map<Key, std::unique_ptr<FPSHandler>> handlers_;
};
