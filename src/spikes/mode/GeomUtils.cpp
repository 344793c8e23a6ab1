/*
 * Answers the round's plane questions: distances, turned points, crossings, whether a segment or
 * polygon meets a circle or point, and the area a moving ball is about to cover. The functions
 * keep no state of their own; results go back by value or into the caller's point. Only the
 * direction polygon touches anything shared, borrowing its corners from the point pool and
 * returning the old ones first. The circle tests build on one another: the collision point is
 * worked out only after the segment test has passed.
 */
#include "spikes/mode/GeomUtils.h"

#include "spikes/mode/Ball.h"
#include "spikes/mode/PointPool.h"

#include <cmath>

namespace {

// The two overloads let one template walk both a list of points and a list of pointers to points.
const pf::Point& deref(const pf::Point& p) {
    return p;
}
const pf::Point& deref(const pf::Point* p) {
    return *p;
}

// Follows a ray from (x, y) towards +x and flips `inside` at each edge it crosses. For the square
// (0,0), (10,0), (10,10), (0,10) and the point (5,5), only the edge at x = 10 lies to the right,
// so one flip gives true.
template <typename List> bool inPolygon(double x, double y, const List& vertices, double rotation) {
    const std::size_t n = vertices.size();
    if (n == 0) return false;
    // Callers that keep turned vertices pass no rotation; skip the trigonometry then.
    const double cs = rotation == 0 ? 1 : std::cos(rotation), sn = rotation == 0 ? 0 : std::sin(rotation);
    auto turnedX = [&](const pf::Point& p) { return p.x * cs - p.y * sn; };
    auto turnedY = [&](const pf::Point& p) { return p.x * sn + p.y * cs; };
    bool inside = false;
    // Starting from the last vertex makes the first pass test the closing edge.
    double xj = turnedX(deref(vertices[n - 1])), yj = turnedY(deref(vertices[n - 1]));
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = turnedX(deref(vertices[i])), yi = turnedY(deref(vertices[i]));
        // The first test also keeps (yj − yi) from being 0 in the division.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        xj = xi;
        yj = yi;
    }
    return inside;
}

} // namespace

double GeomUtils::getDistance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

pf::Point& GeomUtils::rotateCoordinate(double px, double py, double cx, double cy, double angle,
                                       pf::Point& out) {
    const double dx = px - cx, dy = py - cy;
    const double cs = std::cos(angle), sn = std::sin(angle);
    // The offsets were taken before this write, and the inputs came by value, so `out` may be the
    // very point being turned.
    out.x = cx + dx * cs - dy * sn;
    out.y = cy + dx * sn + dy * cs;
    return out;
}

bool GeomUtils::isInPolygon(double x, double y, const std::vector<pf::Point>& vertices, double rotation) {
    return inPolygon(x, y, vertices, rotation);
}

bool GeomUtils::isInPolygon(double x, double y, const std::vector<pf::Point*>& vertices, double rotation) {
    return inPolygon(x, y, vertices, rotation);
}

pf::Point& GeomUtils::getIntersection(const pf::Point& p1, const pf::Point& p2, const pf::Point& p3,
                                      const pf::Point& p4, pf::Point& out) {
    const double den = (p4.y - p3.y) * (p2.x - p1.x) - (p4.x - p3.x) * (p2.y - p1.y);
    // t is the place of the crossing along p1–p2: 0 at p1, 1 at p2, outside that range beyond the
    // ends.
    const double t = ((p4.x - p3.x) * (p1.y - p3.y) - (p4.y - p3.y) * (p1.x - p3.x)) / den;
    // Both coordinates are finished before `out` is written, so `out` may be one of the four input
    // points.
    const double x = p1.x + t * (p2.x - p1.x);
    const double y = p1.y + t * (p2.y - p1.y);
    out.x = x;
    out.y = y;
    return out;
}

// Puts the circle's centre at the origin; a·t² + b·t + c is then the squared distance at t along
// the segment, less r². Its lowest point is t = −b / 2a, and the branches compare that with 0 and
// 1 without dividing, so a segment of no length falls through to a plain point test. For
// (0,0)–(10,0), centre (5,3) and r = 4: a = 100, b = −100, c = 18, and 7200 − 10000 < 0 means a
// hit.
bool GeomUtils::isLineIntersectCircle(double x1, double y1, double x2, double y2, double cx, double cy,
                                      double r) {
    const double p1x = x1 - cx, p1y = y1 - cy;
    const double dx = x2 - x1, dy = y2 - y1;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (p1x * dx + p1y * dy);
    const double c = p1x * p1x + p1y * p1y - r * r;
    // Region before P1: the nearest point is P1 itself.
    if (-b < 0) return c < 0;
    // The nearest point lies between the ends: the line's discriminant decides.
    if (-b < 2 * a) return 4 * a * c - b * b < 0;
    // Region beyond P2.
    return a + b + c < 0;
}

bool GeomUtils::isLineIntersectCircle2(const pf::Point& p1, const pf::Point& p2, double cx, double cy,
                                       double r) {
    return isLineIntersectCircle(p1.x, p1.y, p2.x, p2.y, cx, cy, r);
}

double GeomUtils::getLineCircleCollisionPoint(double x1, double y1, double x2, double y2, double cx,
                                              double cy, double r, double rotation, pf::Point& out) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (rotation != 0) {
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        ax = x1 * cs - y1 * sn;
        ay = x1 * sn + y1 * cs;
        bx = x2 * cs - y2 * sn;
        by = x2 * sn + y2 * cs;
    }
    if (!isLineIntersectCircle(ax, ay, bx, by, cx, cy, r)) return -1;
    const double len = getDistance(ax, ay, bx, by);
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    // (ux, uy) has length 1, so this dot product is the distance from the segment's start to the
    // foot of the perpendicular.
    const double t = ux * (cx - ax) + uy * (cy - ay);
    // The foot lies on the unbounded line, so near an end it may fall beyond the segment.
    const double fx = ax + t * ux, fy = ay + t * uy;
    const double dist = getDistance(cx, cy, fx, fy);
    if (dist > r) return -1;
    out.x = fx;
    out.y = fy;
    return dist;
}

// Gives the turn that carries the second line's direction onto the first's, each taken from its
// first point to its second. With (0,0)–(0,1) and (0,0)–(1,0), cross is −1 and dot 0, so the
// result is π/2. Swapping the ends of one line shifts the answer by half a turn.
double GeomUtils::getAngleBwLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4) {
    const double ax = x1 - x2, ay = y1 - y2;
    const double bx = x3 - x4, by = y3 - y4;
    const double cross = ax * by - ay * bx;
    const double dot = ax * bx + ay * by;
    return -std::atan2(cross, dot);
}

bool GeomUtils::isCirclesIntersect(double cx, double cy, double r, double cx2, double cy2, double r2) {
    return getDistance(cx, cy, cx2, cy2) <= r + r2;
}

void GeomUtils::refreshBallDirectionPolygon(const Ball& ball, double length,
                                            std::vector<pf::Point*>& polygon) {
    const pf::Point& v = ball.getSpeed();
    refreshDirectionPolygon(ball.x(), ball.y(), ball.getSize(), v.x, v.y, length, polygon);
}

// The rectangle reaches `length` ahead of the centre and half a size behind it, and extends a full
// size to either side. For a ball at (0,0) of size 10 moving along +x with length 100, the corners
// are (100,−10), (100,10), (−5,10), (−5,−10).
void GeomUtils::refreshDirectionPolygon(double x, double y, unsigned size, double vx, double vy,
                                        double length, std::vector<pf::Point*>& polygon) {
    PointPool& pool = PointPool::getInstance();
    // Giving the old corners back first empties the list and lets the four requests below reuse
    // them.
    pool.putPoints(polygon);
    // As a double, so that s / 2 keeps the half of an odd size.
    const double s = size;
    // atan2(0, 0) is 0: a ball at rest points along +x.
    const double theta = std::atan2(vy, vx);
    const double ux = std::cos(theta), uy = std::sin(theta);
    const double fx = x + length * ux, fy = y + length * uy;
    const double back = length + s / 2;
    const double nx = fx - back * ux, ny = fy - back * uy;
    // û turned a quarter turn clockwise on screen.
    const double px = -uy, py = ux;
    // The corners go round the outline in order, as the point-in-polygon walk needs.
    polygon.push_back(pool.getPoint(fx - s * px, fy - s * py));
    polygon.push_back(pool.getPoint(fx + s * px, fy + s * py));
    polygon.push_back(pool.getPoint(nx + s * px, ny + s * py));
    polygon.push_back(pool.getPoint(nx - s * px, ny - s * py));
}
