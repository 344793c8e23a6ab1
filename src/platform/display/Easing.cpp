/*
 * Maps linear progress to eased progress through one entry point, applyEase(), which settles both
 * ends itself and picks a curve for what lies between. The combined curves are built from the
 * simple ones by templates, and the bounce-in curve is the bounce-out one mirrored. Back and
 * elastic curves leave the 0 to 1 range on the way, so callers must accept such values.
 */
#include "platform/display/Easing.h"

#include <cmath>
#include <numbers>

namespace pf {

namespace {

double easeIn(double t) {
    return t * t * t;
}
double easeOut(double t) {
    double u = t - 1;
    return u * u * u + 1;
}
// Pulls back below zero before moving on: at t = 0.5 it gives about −0.088.
double easeInBack(double t) {
    const double s = 1.70158;
    return t * t * ((s + 1) * t - s);
}
double easeOutBack(double t) {
    const double s = 1.70158;
    double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

// Four parabolas of equal steepness that meet at 1. The first reaches 1 at t = 1/2.75; the second
// dips to 0.75 at 1.5/2.75 and is back at 1 at 2/2.75.
double easeOutBounce(double t) {
    const double s = 7.5625, p = 2.75;
    if (t < 1 / p) return s * t * t;
    if (t < 2 / p) {
        t -= 1.5 / p;
        return s * t * t + 0.75;
    }
    if (t < 2.5 / p) {
        t -= 2.25 / p;
        return s * t * t + 0.9375;
    }
    t -= 2.625 / p;
    return s * t * t + 0.984375;
}

double easeInElastic(double t) {
    // The ends are answered apart because the formula gives about −0.0005 at 0.
    if (t == 0 || t == 1) return t;
    const double p = 0.3, s = p / 4;
    double u = t - 1;
    return -std::pow(2.0, 10 * u) * std::sin((u - s) * (2 * std::numbers::pi) / p);
}

double easeOutElastic(double t) {
    if (t == 0 || t == 1) return t;
    const double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * (2 * std::numbers::pi) / p) + 1;
}

// The in-out curves run the in-curve on the first half and the out-curve on the second.
template <double (*In)(double), double (*Out)(double)> double inOut(double t) {
    // Each half is squeezed to half size in both directions: with easeIn, t = 0.25 gives 0.125 / 2
    // = 0.0625. The halves join at 0.5 because the curves run from 0 to 1.
    return t < 0.5 ? In(t * 2) / 2 : Out(t * 2 - 1) / 2 + 0.5;
}
template <double (*In)(double), double (*Out)(double)> double outIn(double t) {
    return t < 0.5 ? Out(t * 2) / 2 : In(t * 2 - 1) / 2 + 0.5;
}

} // namespace

double applyEase(Ease ease, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::EaseIn:
        return easeIn(t);
    case Ease::EaseOut:
        return easeOut(t);
    case Ease::EaseInOut:
        return inOut<easeIn, easeOut>(t);
    case Ease::EaseOutIn:
        return outIn<easeIn, easeOut>(t);
    case Ease::EaseInBack:
        return easeInBack(t);
    case Ease::EaseOutBack:
        return easeOutBack(t);
    case Ease::EaseInOutBack:
        return inOut<easeInBack, easeOutBack>(t);
    case Ease::EaseInBounce:
        return 1 - easeOutBounce(1 - t);
    case Ease::EaseOutBounce:
        return easeOutBounce(t);
    case Ease::EaseInElastic:
        return easeInElastic(t);
    case Ease::EaseOutElastic:
        return easeOutElastic(t);
    }
    return t;
}

} // namespace pf
