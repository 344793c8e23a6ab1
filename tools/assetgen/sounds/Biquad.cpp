/*
 * Turns a filter kind, a frequency and a q into the five coefficients that process runs on,
 * without touching the filter's running state.
 */
#include "Biquad.h"

#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void Biquad::set(Kind kind, double frequency, double q) {
    // Keep the design away from Nyquist, where the bilinear transform folds over.
    const double f = std::clamp(frequency, 10.0, Signal::SAMPLE_RATE * 0.45);
    const double w = 2 * std::numbers::pi * f / Signal::SAMPLE_RATE;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    double n0 = 0, n1 = 0, n2 = 0;
    switch (kind) {
    case Kind::LowPass:
        n0 = (1 - c) / 2;
        n1 = 1 - c;
        n2 = (1 - c) / 2;
        break;
    case Kind::HighPass:
        n0 = (1 + c) / 2;
        n1 = -(1 + c);
        n2 = (1 + c) / 2;
        break;
    case Kind::BandPass:
        n0 = alpha;
        n1 = 0;
        n2 = -alpha;
        break;
    }
    // Dividing by a0 scales the leading feedback coefficient to 1, which is why process needs no
    // a0. The maths stays in double up to this point.
    b0 = static_cast<float>(n0 / a0);
    b1 = static_cast<float>(n1 / a0);
    b2 = static_cast<float>(n2 / a0);
    a1 = static_cast<float>(-2 * c / a0);
    a2 = static_cast<float>((1 - alpha) / a0);
}
