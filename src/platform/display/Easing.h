#pragma once

namespace pf {

// Easing curves: t runs from 0 to 1; every curve gives 0 at 0 and 1 at 1.
enum class Ease {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    EaseOutIn,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInBounce,
    EaseOutBounce,
    EaseInElastic,
    EaseOutElastic
};

double applyEase(Ease ease, double t);

} // namespace pf
