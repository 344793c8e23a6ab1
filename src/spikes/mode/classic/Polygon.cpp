#include "spikes/mode/classic/Polygon.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;
constexpr unsigned OCTAGON = 8;
} // namespace

Polygon::Polygon(unsigned n) : n_(n) {
    if (n_ < MIN_SIDES) {
        std::fprintf(stderr, "Polygon: %u sides make no outline, using %u\n", n_, MIN_SIDES);
        n_ = MIN_SIDES;
    }
    if (n_ == MIN_SIDES) scoreScale_ = TRIANGLE_SCORE_SCALE;
    init();
}

void Polygon::prepareVerticies() {
    const double n = n_;
    // Start so that the last and the first vertex make the bottom side; even counts need half a step more.
    double a0 = 2 * PI / n - PI / 2;
    if (n_ % 2 == 0) a0 += PI / n;
    vertices_.clear();
    for (unsigned k = 0; k < n_; ++k) {
        const double a = a0 + 2 * PI * k / n;
        vertices_.push_back({CIRCLE_R * std::cos(a), CIRCLE_R * std::sin(a)});
    }
    computeSegments();
    // Every side is as long as side 0.
    for (double& s : segments_)
        s = segments_[0];
}

double Polygon::getGameOverRotation() const {
    const double step = n_ == 4 ? PI / 2 : 2 * PI / n_;
    return roundToStep(getRotation(), step);
}

double Polygon::getMaxGemR() const {
    return n_ == OCTAGON ? OCTAGON_GEM_MAX_R : DEFAULT_GEM_MAX_R;
}
