/*
 * Counts a shown number towards a target with a repeated delayed call, which is removed on reset,
 * on a new change and on destruction because it captures this.
 */
#include "spikes/CoinCounter.h"

#include "platform/display/Easing.h"

#include <cmath>

CoinCounter::~CoinCounter() {
    pf::Tweens::main().remove(counting_);
}

void CoinCounter::reset(std::int64_t value) {
    pf::Tweens::main().remove(counting_);
    counting_ = 0;
    step_ = 0;
    from_ = current_ = target_ = value;
    show_(value);
}

void CoinCounter::change(std::int64_t delta) {
    step_ = 0;
    pf::Tweens::main().remove(counting_);
    from_ = current_;
    // Added to the old target, not the number on show: 100 counting to 150, changed by 10 at 120,
    // goes on from 120 to 160.
    target_ += delta;
    const std::int64_t span = target_ - current_;
    counting_ = pf::Tweens::main().delayedCall([this, span] { step(span); }, STEP_SECONDS, STEPS);
}

void CoinCounter::step(std::int64_t span) {
    if (step_ == STEPS - 1) {
        // Sets the target itself, so rounding leaves no remainder.
        current_ = from_ = target_;
        show_(current_);
        pf::Tweens::main().remove(counting_);
        return;
    }
    const double eased = pf::applyEase(pf::Ease::EaseOut, double(step_) / STEPS);
    current_ = static_cast<std::int64_t>(std::floor(from_ + eased * span + 0.5));
    show_(current_);
    ++step_;
}
