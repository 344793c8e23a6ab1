/*
 * Drives groups of frame functions from the stage's per-frame event or from direct tick() calls.
 * addFunction files a function under its rate and flag, and a tick hands control to the groups
 * allowed to run, whose own counters decide whether their functions are called. Managers enlist in
 * a per-thread registry, through which current() finds the last one and a dying function is taken
 * out.
 */
#include "utils/EnterFrameManager.h"

#include "app/Constants.h"
#include "platform/display/Stage.h"
#include "platform/display/ThreadRegistry.h"
#include "utils/FrameFunction.h"

#include <algorithm>

FrameFunction::~FrameFunction() {
    EnterFrameManager::forgetEverywhere(this);
}

EnterFrameManager::EnterFrameManager(pf::Stage* stage) : stage_(stage) {
    pf::ThreadRegistry<EnterFrameManager>::add(this);
    if (stage_) listener_ = stage_->addEventListener(pf::Event::ENTER_FRAME, [this](pf::Event&) { tick(); });
}

EnterFrameManager::~EnterFrameManager() {
    if (stage_) stage_->removeEventListener(listener_);
    pf::ThreadRegistry<EnterFrameManager>::remove(this);
}

void EnterFrameManager::addFunction(unsigned fps, FrameFunction* func, bool always) {
    auto& h = handlers_[Key{fps, always}];
    if (!h) {
        // Whole frames between runs, rounded down: at 60 frames a second, a rate of 25 gives 2.
        // Rate 0 means once every FPS frames, and a rate above FPS gives 0, which runs on every
        // tick.
        const unsigned time = fps == 0 ? Constants::FPS : Constants::FPS / fps;
        h = std::make_unique<FPSHandler>(time, always, always ? 1.0 : speed_);
        h->createdAt = frame_;
    }
    h->add(func);
}

void EnterFrameManager::removeFunction(unsigned fps, FrameFunction* func, bool always) {
    auto it = handlers_.find(Key{fps, always});
    if (it != handlers_.end()) it->second->remove(func);
}

bool EnterFrameManager::hasFunction(unsigned fps, const FrameFunction* func, bool always) const {
    auto it = handlers_.find(Key{fps, always});
    return it != handlers_.end() && it->second->has(func);
}

void EnterFrameManager::changeSpeed(double speed) {
    speed_ = speed;
    for (auto& [key, h] : handlers_)
        if (!h->always()) h->setSpeed(speed);
}

void EnterFrameManager::tick() {
    ++frame_;
    for (auto& [key, h] : handlers_)
        if ((!paused_ || h->always()) && h->createdAt != frame_) h->update();
}

const FPSHandler* EnterFrameManager::group(unsigned fps, bool always) const {
    auto it = handlers_.find(Key{fps, always});
    return it == handlers_.end() ? nullptr : it->second.get();
}

void EnterFrameManager::restartGroup(unsigned fps, bool always) {
    auto it = handlers_.find(Key{fps, always});
    if (it != handlers_.end()) it->second->restart();
}

EnterFrameManager* EnterFrameManager::current() {
    const auto all = pf::ThreadRegistry<EnterFrameManager>::items();
    return all.empty() ? nullptr : all.back();
}

// Groups stay in the map even when this empties them, so a function destroyed during a tick does
// not upset the loop in tick().
void EnterFrameManager::forgetEverywhere(const FrameFunction* func) {
    for (EnterFrameManager* m : pf::ThreadRegistry<EnterFrameManager>::items())
        for (auto& [key, h] : m->handlers_)
            h->remove(func);
}
