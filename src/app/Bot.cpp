#include "app/Bot.h"

#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/Figure.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double NO_SPIKE = 1e9;
// A contact this far past a side's end, in radii, still counts as that side's: the ball's edge reaches round
// corners.
constexpr double CORNER_SLACK = 0.5;

double dot(const pf::Point& a, const pf::Point& b) {
    return a.x * b.x + a.y * b.y;
}
pf::Point sub(const pf::Point& a, const pf::Point& b) {
    return {a.x - b.x, a.y - b.y};
}
double cross(const pf::Point& a, const pf::Point& b) {
    return a.x * b.y - a.y * b.x;
}

// Squared distance from p to the segment ab: the bot compares distances far more often than it reports one.
double pointSegment2(const pf::Point& p, const pf::Point& a, const pf::Point& b) {
    const pf::Point ab = sub(b, a), ap = sub(p, a);
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(ap, ab) / len2, 0.0, 1.0) : 0;
    const double dx = ap.x - t * ab.x, dy = ap.y - t * ab.y;
    return dx * dx + dy * dy;
}

double pointSegment(const pf::Point& p, const pf::Point& a, const pf::Point& b) {
    return std::sqrt(pointSegment2(p, a, b));
}

bool segmentsCross(const pf::Point& a, const pf::Point& b, const pf::Point& c, const pf::Point& d) {
    const double d1 = cross(sub(b, a), sub(c, a)), d2 = cross(sub(b, a), sub(d, a));
    const double d3 = cross(sub(d, c), sub(a, c)), d4 = cross(sub(d, c), sub(b, c));
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Squared distance between the segments ab and cd.
double segmentSegment2(const pf::Point& a, const pf::Point& b, const pf::Point& c, const pf::Point& d) {
    if (segmentsCross(a, b, c, d)) return 0;
    return std::min(
        {pointSegment2(a, c, d), pointSegment2(b, c, d), pointSegment2(c, a, b), pointSegment2(d, a, b)});
}

} // namespace

void Bot::prepareSides(const Figure& figure) const {
    if (sidesOf_ == &figure && dirs_.size() == figure.sideCount()) return;
    sidesOf_ = &figure;
    const auto& v = figure.getVerticies();
    const std::size_t n = v.size();
    // The outline's turning sense tells which normal of a side points inside, also on concave outlines.
    double area = 0;
    for (std::size_t i = 0; i < n; ++i)
        area += cross(v[i], v[(i + 1) % n]);
    const double inward = area > 0 ? 1 : -1;
    dirs_.assign(n, {});
    normals_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        const pf::Point d = sub(v[(i + 1) % n], v[i]);
        const double len = std::hypot(d.x, d.y);
        const pf::Point u = len > 0 ? pf::Point{d.x / len, d.y / len} : pf::Point{1, 0};
        dirs_[i] = u;
        normals_[i] = {-u.y * inward, u.x * inward};
    }
}

bool Bot::findImpact(const Ball& ball, const Figure& figure, double rotation, Impact& out) const {
    prepareSides(figure);
    const auto& v = figure.getVerticies();
    const auto& seg = figure.getSegments();
    // The ball in the figure's own frame: turned back by the figure's angle.
    const double c = std::cos(-rotation), s = std::sin(-rotation);
    const pf::Point p{ball.x() * c - ball.y() * s, ball.x() * s + ball.y() * c};
    const pf::Point& vel = ball.getSpeed();
    const double k = ball.getSpeedMod();
    const pf::Point w{(vel.x * c - vel.y * s) * k, (vel.x * s + vel.y * c) * k};
    const double r = ball.getRadius();
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < v.size(); ++i) {
        const pf::Point& n = normals_[i];
        const double approach = -dot(w, n);
        if (approach <= 0) continue;
        const double dist = dot(sub(p, v[i]), n);
        if (dist < 0) continue; // behind this side's line: another side stands in between
        const double t = std::max(0.0, (dist - r) / approach);
        if (t >= best) continue;
        const pf::Point centre{p.x + w.x * t, p.y + w.y * t};
        const double along = dot(sub(centre, v[i]), dirs_[i]);
        if (along < -CORNER_SLACK * r || along > seg[i] + CORNER_SLACK * r) continue;
        best = t;
        out.side = static_cast<unsigned>(i);
        out.along = along;
        out.frames = t;
        out.start = p;
        out.centre = centre;
        // Mirrored about the side: the way off the wall.
        const double wn = dot(w, n);
        const pf::Point m{w.x - 2 * wn * n.x, w.y - 2 * wn * n.y};
        const double speed = std::hypot(m.x, m.y);
        out.away = speed > 0 ? pf::Point{m.x / speed, m.y / speed} : pf::Point{0, 0};
        out.rebound = {centre.x + out.away.x * REBOUND_LENGTH, centre.y + out.away.y * REBOUND_LENGTH};
    }
    return std::isfinite(best);
}

double Bot::pathClearance(const pf::Point& a, const pf::Point& b, const Figure& figure,
                          const SpikeHandler& spikes) const {
    const auto& v = figure.getVerticies();
    // Squared until the nearest spike is known: one square root per path instead of four per spike edge.
    double room2 = NO_SPIKE * NO_SPIKE;
    for (const Spike* spike : spikes.getSpikes()) {
        if (spike->direction >= v.size()) continue;
        const double height = spike->isShowing() ? spike->height : spike->curHeight;
        if (height <= 0) continue;
        const pf::Point& o = v[spike->direction];
        const pf::Point& u = dirs_[spike->direction];
        const pf::Point& n = normals_[spike->direction];
        auto at = [&](double along, double up) {
            return pf::Point{o.x + along * u.x + up * n.x, o.y + along * u.y + up * n.y};
        };
        const pf::Point left = at(spike->x, 0), tip = at(spike->x + spike->width / 2.0, height),
                        right = at(spike->x + spike->width, 0);
        room2 = std::min({room2, segmentSegment2(a, b, left, tip), segmentSegment2(a, b, tip, right)});
    }
    return std::sqrt(room2);
}

double Bot::clearance(const Impact& impact, double radius, const Figure& figure,
                      const SpikeHandler& spikes) const {
    prepareSides(figure);
    const double in = pathClearance(impact.start, impact.centre, figure, spikes);
    const double out = pathClearance(impact.centre, impact.rebound, figure, spikes);
    return std::min(in, out) - radius;
}

double Bot::skullClearance(const Impact& impact, double radius, double rotation,
                           const std::vector<Bonus*>& bonuses) const {
    double room = NO_SPIKE;
    const double c = std::cos(-rotation), s = std::sin(-rotation);
    const pf::Point far{impact.centre.x + impact.away.x * SKULL_LOOKOUT,
                        impact.centre.y + impact.away.y * SKULL_LOOKOUT};
    for (const Bonus* bonus : bonuses) {
        if (bonus->getType() != Bonus::TYPE_SKULL) continue;
        // Bonuses stand in the round's frame; the way is in the figure's.
        const pf::Point b{bonus->x() * c - bonus->y() * s, bonus->x() * s + bonus->y() * c};
        const double d =
            std::min(pointSegment(b, impact.start, impact.centre), pointSegment(b, impact.centre, far));
        room = std::min(room, d - Bonus::BONUS_RADIUS);
    }
    return room - radius;
}

double Bot::safety(const Impact& impact, double radius, double rotation, const ClassicMode& mode) const {
    ClassicMode& m = const_cast<ClassicMode&>(mode);
    const double spikes = clearance(impact, radius, *m.getFigure(), *m.getSpikeHandler());
    return std::min(spikes, skullClearance(impact, radius, rotation, m.getBonusGenerator()->getBonuses()));
}

double Bot::roomAt(const pf::Point& p, double radius, const Figure& figure,
                   const SpikeHandler& spikes) const {
    prepareSides(figure);
    return pathClearance(p, p, figure, spikes) - radius;
}

const Ball* Bot::nextBall(const ClassicMode& mode, double rotation, Impact& impact) const {
    const Ball* chosen = nullptr;
    Impact probe;
    Figure& figure = *const_cast<ClassicMode&>(mode).getFigure();
    for (const Ball* ball : mode.getBalls()) {
        if (ball->isSmashed()) continue;
        if (!findImpact(*ball, figure, rotation, probe)) continue;
        if (!chosen || probe.frames < impact.frames) {
            chosen = ball;
            impact = probe;
        }
    }
    return chosen;
}

double Bot::turnFor(const Ball& ball, const Figure& figure, const SpikeHandler& spikes, double now,
                    double target) const {
    // The routine tests the ball once per frame, after the turn and one step of flight: that place must stay
    // clear whatever the plan.
    const pf::Point& vel = ball.getSpeed();
    const double nx = ball.x() + vel.x * ball.getSpeedMod(), ny = ball.y() + vel.y * ball.getSpeedMod();
    double step = std::clamp(target - now, -MAX_TURN, MAX_TURN);
    for (int i = 0; i <= STEP_HALVINGS; ++i, step /= 2) {
        const double angle = now + step;
        const double c = std::cos(-angle), s = std::sin(-angle);
        const pf::Point p{nx * c - ny * s, nx * s + ny * c};
        if (roomAt(p, ball.getRadius(), figure, spikes) > 0) return angle;
    }
    return now;
}

double Bot::decide(ClassicMode& mode, bool giveUp) {
    Figure* figure = mode.getFigure();
    SpikeHandler* spikes = mode.getSpikeHandler();
    const double now = mode.getRotation();
    if (!figure || !spikes) return now;
    Impact impact;
    const Ball* ball = nextBall(mode, now, impact);
    if (!ball) return now;
    // A ball riding a wall that turns into it is carried along without scoring and never flies at a spike:
    // a player steering for the spikes lets it go first.
    if (giveUp && ball->getContacts() != 0) return now;
    const double r = ball->getRadius();
    const double here = giveUp ? clearance(impact, r, *figure, *spikes) : safety(impact, r, now, mode);
    if (!giveUp && here >= SAFE_MARGIN) return now;

    // Angles nearest the present one first; the turn must be done before the ball arrives.
    const double reach = std::min(SEARCH_RANGE_RADIANS, MAX_TURN * std::max(1.0, impact.frames));
    double target = now, best = here;
    for (double d = SEARCH_STEP_RADIANS; d <= reach; d += SEARCH_STEP_RADIANS) {
        bool found = false;
        for (double sign : {1.0, -1.0}) {
            const double angle = now + sign * d;
            Impact probe;
            if (!findImpact(*ball, *figure, angle, probe)) continue;
            const double room =
                giveUp ? clearance(probe, r, *figure, *spikes) : safety(probe, r, angle, mode);
            if (giveUp ? room < best : room > best) {
                best = room;
                target = angle;
            }
            found = found || (!giveUp && room >= SAFE_MARGIN);
        }
        if (found) break;
    }
    if (giveUp) return now + std::clamp(target - now, -MAX_TURN, MAX_TURN);
    return turnFor(*ball, *figure, *spikes, now, target);
}
