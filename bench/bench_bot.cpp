// The simulated player's look at the spikes: Bot::clearance (two paths against every spike's two edges) on
// the triangle outline of the fifth level with six spikes, beside a copy of the earlier way of measuring it,
// a square root per point-to-segment distance, on the same paths in the same run. Items are clearances.
#include "app/Bot.h"
#include "app/Constants.h"
#include "spikes/Utils.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/parser/SpikeTemplate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Paths in one pass of a timed loop. It sizes the scene's list and scales the item count, so the
// two must stay tied to this one constant.
constexpr int PATHS = 1024;
constexpr unsigned TRIANGLE = 8;

// The earlier measure, kept here only to compare against.
namespace earlier {

double dot(const pf::Point& a, const pf::Point& b) {
    return a.x * b.x + a.y * b.y;
}
pf::Point sub(const pf::Point& a, const pf::Point& b) {
    return {a.x - b.x, a.y - b.y};
}
double cross(const pf::Point& a, const pf::Point& b) {
    return a.x * b.y - a.y * b.x;
}

// Projects p onto the line through a and b, clamps the position t to the segment, and measures to
// the point found there. For p (5,4), a (0,0), b (2,0), t is 10/4 = 2.5, clamped to 1, and the
// distance is hypot(3,4) = 5. A segment of no length takes t = 0, which avoids a division by zero
// and measures to a.
double pointSegment(const pf::Point& p, const pf::Point& a, const pf::Point& b) {
    const pf::Point ab = sub(b, a), ap = sub(p, a);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0;
    return std::hypot(ap.x - t * ab.x, ap.y - t * ab.y);
}

// Each segment must have its ends on opposite sides of the other's line. A zero product counts as
// the non-positive side, so some touching or collinear pairs return false; the end distances in
// segmentSegment then give 0 for them.
bool segmentsCross(const pf::Point& a, const pf::Point& b, const pf::Point& c, const pf::Point& d) {
    const double d1 = cross(sub(b, a), sub(c, a)), d2 = cross(sub(b, a), sub(d, a));
    const double d3 = cross(sub(d, c), sub(a, c)), d4 = cross(sub(d, c), sub(b, c));
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Crossing is tested first because two crossing segments can have all four ends far from each
// other. Without a crossing, the shortest distance always involves an end, so four point distances
// are enough.
double segmentSegment(const pf::Point& a, const pf::Point& b, const pf::Point& c, const pf::Point& d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min(
        {pointSegment(a, c, d), pointSegment(b, c, d), pointSegment(c, a, b), pointSegment(d, a, b)});
}

// Returns the least distance from the path's centre line to a spike, or 1e9 with no spikes. The
// 38.5 is left for the caller to subtract.
double pathClearance(const pf::Point& a, const pf::Point& b, const Figure& figure,
                     const SpikeHandler& spikes) {
    const auto& v = figure.getVerticies();
    double room = 1e9;
    for (const Spike* spike : spikes.getSpikes()) {
        const pf::Point& o = v[spike->direction];
        // The modulo lets the edge of the last vertex close the outline at vertex 0.
        const pf::Point& e = v[(spike->direction + 1) % v.size()];
        const double len = std::hypot(e.x - o.x, e.y - o.y);
        const pf::Point u{(e.x - o.x) / len, (e.y - o.y) / len}, n{-u.y, u.x};
        auto at = [&](double along, double up) {
            return pf::Point{o.x + along * u.x + up * n.x, o.y + along * u.y + up * n.y};
        };
        // Spike positions are measured along their edge and its normal. On an edge from (0,0) to
        // (100,0), x 20, width 10 and height 30 give left (20,0), tip (25,30) and right (30,0).
        const pf::Point left = at(spike->x, 0), tip = at(spike->x + spike->width / 2.0, spike->height),
                        right = at(spike->x + spike->width, 0);
        room = std::min({room, segmentSegment(a, b, left, tip), segmentSegment(a, b, tip, right)});
    }
    return room;
}

} // namespace earlier

struct Scene {
    Scene() : figure(TRIANGLE), spikes(figure) {
        Constants::setFrameRate(60);
        // Seeded before the paths are drawn, so every run measures the same ones.
        Utils::seed(5);
        const std::vector<SpikeTemplate> layout = {SpikeTemplate(1, 1, 100), SpikeTemplate(1, 1, 300),
                                                   SpikeTemplate(1, 3, 150), SpikeTemplate(1, 3, 380),
                                                   SpikeTemplate(1, 5, 60),  SpikeTemplate(1, 5, 250)};
        spikes.changeSpikesFromTemplate(&layout);
        for (int i = 0; i < PATHS; ++i) {
            Bot::Impact impact;
            impact.start = {Utils::getRandomNumber(-150, 150), Utils::getRandomNumber(-150, 150)};
            impact.centre = {Utils::getRandomNumber(-250, 250), Utils::getRandomNumber(-250, 200)};
            // Drawn relative to centre, which both legs of the path share.
            impact.rebound = {impact.centre.x + Utils::getRandomNumber(-90, 90),
                              impact.centre.y + Utils::getRandomNumber(-90, 90)};
            impacts.push_back(impact);
        }
    }
    // Must stay declared before spikes, whose constructor takes it: members are initialised in
    // declaration order.
    CustomForm figure;
    SpikeHandler spikes;
    std::vector<Bot::Impact> impacts;
};

// Built on the first call and shared, so both benchmarks measure the same paths, and the building
// stays outside the timed loops.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_ClearanceSquared(benchmark::State& state) {
    Scene& s = scene();
    Bot bot;
    for (auto _ : state)
        for (const Bot::Impact& impact : s.impacts)
            benchmark::DoNotOptimize(bot.clearance(impact, 38.5, s.figure, s.spikes));
    state.SetItemsProcessed(state.iterations() * PATHS);
}

void BM_ClearanceEarlierHypot(benchmark::State& state) {
    Scene& s = scene();
    // Both ways must measure the same room, or the comparison says nothing.
    Bot bot;
    for (const Bot::Impact& impact : s.impacts) {
        const double now = bot.clearance(impact, 38.5, s.figure, s.spikes);
        const double then =
            std::min(earlier::pathClearance(impact.start, impact.centre, s.figure, s.spikes),
                     earlier::pathClearance(impact.centre, impact.rebound, s.figure, s.spikes)) -
            38.5;
        // The two measures round differently, so they are compared with a tolerance, not for
        // equality.
        if (std::fabs(now - then) > 1e-9) {
            state.SkipWithError("the two measures disagree");
            return;
        }
    }
    for (auto _ : state)
        for (const Bot::Impact& impact : s.impacts) {
            const double in = earlier::pathClearance(impact.start, impact.centre, s.figure, s.spikes);
            const double out = earlier::pathClearance(impact.centre, impact.rebound, s.figure, s.spikes);
            benchmark::DoNotOptimize(std::min(in, out) - 38.5);
        }
    state.SetItemsProcessed(state.iterations() * PATHS);
}

// The time shown is for a pass over all 1024 paths: 512 microseconds would mean 0.5 per clearance.
BENCHMARK(BM_ClearanceSquared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearanceEarlierHypot)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
