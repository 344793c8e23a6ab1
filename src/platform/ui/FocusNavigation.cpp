#include "platform/ui/FocusNavigation.h"

#include <cmath>
#include <limits>

namespace pf {

namespace {

// Two targets stand in one row when their centres are closer in height than half the lower one's height.
bool readsBefore(const FocusTargets::Target& a, const FocusTargets::Target& b) {
    const Point ca = a.centre(), cb = b.centre();
    const double rowTolerance = std::min(a.bounds.height, b.bounds.height) / 2;
    if (std::abs(ca.y - cb.y) < rowTolerance) return ca.x < cb.x;
    return ca.y < cb.y;
}

// A step sideways counts twice a step ahead, so the next row's button straight below wins over a nearer one
// off to the side; a target must be ahead by more than a rounding error.
constexpr double ACROSS_WEIGHT = 2;
constexpr double MIN_AHEAD = 0.5;

} // namespace

int FocusNavigation::first(const std::vector<FocusTargets::Target>& targets) {
    int best = NONE;
    for (int i = 0; i < static_cast<int>(targets.size()); ++i)
        if (best == NONE || readsBefore(targets[i], targets[best])) best = i;
    return best;
}

int FocusNavigation::next(const std::vector<FocusTargets::Target>& targets, int from, Direction direction) {
    if (from < 0 || from >= static_cast<int>(targets.size())) return NONE;
    const Point origin = targets[from].centre();
    const double dx = direction == Direction::Left ? -1 : direction == Direction::Right ? 1 : 0;
    const double dy = direction == Direction::Up ? -1 : direction == Direction::Down ? 1 : 0;
    int best = NONE;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int i = 0; i < static_cast<int>(targets.size()); ++i) {
        if (i == from) continue;
        const Point c = targets[i].centre();
        const double ahead = (c.x - origin.x) * dx + (c.y - origin.y) * dy;
        if (ahead <= MIN_AHEAD) continue;
        const double across = std::abs((c.x - origin.x) * dy - (c.y - origin.y) * dx);
        const double score = ahead + ACROSS_WEIGHT * across;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace pf
