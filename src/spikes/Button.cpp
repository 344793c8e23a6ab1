/*
 * Routes the platform button's TRIGGERED event into trigger(), which plays the sound and then runs
 * the stored click function. At most one of the two function forms is set, as each setter clears
 * the other.
 */
#include "spikes/Button.h"

#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"

Button::Button() : sound_(Sounds::CLICK) {
    listener_ = addEventListener(pf::Event::TRIGGERED, [this](pf::Event&) { trigger(); });
}

Button::~Button() = default;

void Button::setClickFunction(Click func) {
    func_ = std::move(func);
    funcWithArg_ = nullptr;
    funcArg_.reset();
}

void Button::setClickFunction(ClickWithArgument func, int funcArg) {
    funcWithArg_ = std::move(func);
    funcArg_ = funcArg;
    func_ = nullptr;
}

// Detaches the click function and the listener; a direct trigger() afterwards still plays the
// sound.
void Button::destroy() {
    func_ = nullptr;
    funcWithArg_ = nullptr;
    funcArg_.reset();
    removeEventListener(listener_);
}

void Button::trigger() {
    if (!sound_.empty()) SoundManager::getInstance().playSound(sound_);
    // The function may replace itself (a row that rebuilds its drawer): call a copy.
    if (funcWithArg_ && funcArg_) {
        auto f = funcWithArg_;
        f(*funcArg_);
    } else if (func_) {
        auto f = func_;
        f();
    }
}
