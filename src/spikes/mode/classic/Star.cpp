/*
 * Builds a star by walking around two interleaved rings of p points and adding the crossings of
 * their edges, so the outline needs no stored tables.
 */
#include "spikes/mode/classic/Star.h"

#include "spikes/mode/GeomUtils.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
constexpr double PI = std::numbers::pi;
} // namespace

Star::Star(unsigned p) : p_(p) {
    if (p_ < MIN_POINTS) {
        std::fprintf(stderr, "Star: %u points make no outline, using %u\n", p_, MIN_POINTS);
        p_ = MIN_POINTS;
    }
    shifted_ = true;
    init();
}

void Star::prepareVerticies() {
    const double p = p_;
    const double a0 = 2 * PI / p - PI / 2;
    std::vector<pf::Point> ring0, ring1;
    for (unsigned k = 0; k < p_; ++k) {
        const double a = a0 + 2 * PI * k / p;
        ring0.push_back({CIRCLE_R * std::cos(a), CIRCLE_R * std::sin(a)});
        ring1.push_back({CIRCLE_R * std::cos(a + PI / p), CIRCLE_R * std::sin(a + PI / p)});
    }
    vertices_.clear();
    for (unsigned k = 0; k < p_; ++k) {
        const unsigned next = (k + 1) % p_;
        // Adding p_ before subtracting keeps the unsigned value from wrapping at k = 0: with five
        // points, prev is 4.
        const unsigned prev = (k + p_ - 1) % p_;
        pf::Point cross;
        vertices_.push_back(ring0[k]);
        // This crossing lies between ring0[k] and ring1[k], the later one between ring1[k] and
        // ring0[next], so the vertices stay in angular order.
        vertices_.push_back(GeomUtils::getIntersection(ring0[k], ring0[next], ring1[k], ring1[prev], cross));
        vertices_.push_back(ring1[k]);
        vertices_.push_back(GeomUtils::getIntersection(ring1[k], ring1[next], ring0[k], ring0[next], cross));
    }
    computeSegments();
}
