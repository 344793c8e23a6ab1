#pragma once
#include "platform/display/Image.h"
#include "utils/FrameFunction.h"

#include <functional>
#include <vector>

// Shows a sequence of textures one after another at its own rate on the frame scheduler. It may stop after
// one pass, call a function at the end of each pass, and loop with an idle tail holding the last frame.
class FrameAnimation : public pf::Image {
  public:
    FrameAnimation(std::vector<pf::Texture> animation, unsigned fps, bool loop = false, unsigned time = 0);
    ~FrameAnimation() override;

    void changeTextures(std::vector<pf::Texture> animation);
    void setFunction(std::function<void()> func) { func_ = std::move(func); }
    void showFrame(unsigned frame);
    void play();
    void stop();
    bool isEnded() const { return ended_; }
    unsigned getLength() const { return static_cast<unsigned>(animation_.size()); }
    void destroy();

    unsigned counter() const { return counter_; }
    unsigned idleCounter() const { return idleCounter_; }
    // One scheduler run of the animation's rate.
    void tick();

  private:
    std::vector<pf::Texture> animation_;
    unsigned fps_;
    bool loop_;
    unsigned idleTail_;
    unsigned time_;
    unsigned counter_ = 0;
    unsigned idleCounter_ = 0;
    std::function<void()> func_;
    bool ended_ = false;
    FrameFunction tickFunction_;
};
