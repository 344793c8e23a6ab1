#pragma once
#include <vector>

class FrameFunction;

// One rate group of the frame scheduler: runs its functions once every `time` frames (sooner when sped up).
class FPSHandler {
  public:
    FPSHandler(unsigned time, bool always, double speed);

    void add(FrameFunction* func);
    void remove(const FrameFunction* func);
    bool has(const FrameFunction* func) const;
    void setSpeed(double speed) { speed_ = speed; }
    void update();
    // The next update runs the functions: a job that must keep step with another starts both together.
    void restart() { counter_ = 0; }

    unsigned time() const { return time_; }
    unsigned counter() const { return counter_; }
    bool always() const { return always_; }
    double speed() const { return speed_; }
    int size() const;
    // The scheduler's frame number when the group was made; a group made during a frame waits for the next.
    unsigned long createdAt = 0;

  private:
    void compact();

    unsigned time_;
    unsigned counter_ = 0;
    bool always_;
    double speed_;
    // Removed functions leave a null slot until the pass ends, so nothing moves under a running pass.
    std::vector<FrameFunction*> funcs_;
    bool running_ = false;
    bool holes_ = false;
};
