#include "utils/FrameAnimation.h"

#include "utils/EnterFrameManager.h"

FrameAnimation::FrameAnimation(std::vector<pf::Texture> animation, unsigned fps, bool loop, unsigned time)
    : animation_(std::move(animation)), fps_(fps), loop_(loop), idleTail_(time),
      time_(time + static_cast<unsigned>(animation_.size())) {
    tickFunction_.set([this] { tick(); });
    if (!animation_.empty()) setTexture(animation_[0], true);
}

FrameAnimation::~FrameAnimation() {
    stop();
}

void FrameAnimation::changeTextures(std::vector<pf::Texture> animation) {
    animation_ = std::move(animation);
    time_ = idleTail_ + static_cast<unsigned>(animation_.size());
    if (!animation_.empty()) setTexture(animation_[0], true);
}

void FrameAnimation::showFrame(unsigned frame) {
    if (frame < animation_.size()) setTexture(animation_[frame], false);
    counter_ = frame;
    idleCounter_ = frame;
}

void FrameAnimation::play() {
    showFrame(0);
    ended_ = false;
    if (auto* efm = EnterFrameManager::current()) efm->addFunction(fps_, &tickFunction_);
}

void FrameAnimation::stop() {
    if (auto* efm = EnterFrameManager::current()) efm->removeFunction(fps_, &tickFunction_);
    ended_ = true;
}

void FrameAnimation::destroy() {
    stop();
    removeFromParent();
    animation_.clear();
    func_ = nullptr;
}

void FrameAnimation::tick() {
    if (counter_ >= animation_.size()) {
        if (func_) {
            auto f = func_; // the function may replace itself or destroy the frames
            f();
        }
        counter_ = 0;
    }
    // The end-of-pass function may have changed the frames (or dropped them all with destroy()): the
    // length and the cycle are read after it, and a cycle it shortened ends at once instead of never.
    const unsigned length = static_cast<unsigned>(animation_.size());
    if (idleCounter_ >= time_) {
        if (!loop_) {
            stop();
            return;
        }
        counter_ = 0;
        idleCounter_ = 0;
    }
    if (idleCounter_ < length && counter_ < length) {
        setTexture(animation_[counter_], false);
        ++counter_;
    }
    ++idleCounter_;
}
