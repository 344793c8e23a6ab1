#pragma once
#include <functional>

// A per-frame job's function with an identity, so the same job can be registered, found and removed.
// Destroying it removes it from every scheduler it is registered with.
class FrameFunction {
  public:
    FrameFunction() = default;
    explicit FrameFunction(std::function<void()> f) : f_(std::move(f)) {}
    FrameFunction(const FrameFunction&) = delete;
    FrameFunction& operator=(const FrameFunction&) = delete;
    ~FrameFunction();

    void set(std::function<void()> f) { f_ = std::move(f); }
    void operator()() const {
        if (f_) f_();
    }

  private:
    std::function<void()> f_;
};
