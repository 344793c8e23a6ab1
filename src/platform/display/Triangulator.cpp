#include "platform/display/Triangulator.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Distances below this share of the outline's extent count as zero. The outlines we draw are built with
// sines and cosines, so points meant to lie on one line (spike bases on a slanted side, a tip that has not
// grown yet) miss it by a rounding error, and an absolute threshold on raw cross products decides those cases
// by chance.
constexpr double RELATIVE_TOLERANCE = 1e-9;

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double distance(const Point& a, const Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Signed distance of p from the line a→b, positive on the left of it in the maths sense.
double sideOf(const Point& a, const Point& b, const Point& p) {
    const double len = distance(a, b);
    return len > 0 ? cross(a, b, p) / len : distance(a, p);
}

// Inside triangle abc (counter-clockwise in the maths sense) or within `tol` of it. A point that lies on a
// would-be diagonal blocks the ear too: cutting along that diagonal would leave the point's own triangles
// meeting it in a T, which shows as a crack once the rasteriser rounds the corners.
bool inOrOnTriangle(const Point& p, const Point& a, const Point& b, const Point& c, double tol) {
    return sideOf(a, b, p) >= -tol && sideOf(b, c, p) >= -tol && sideOf(c, a, p) >= -tol;
}

double signedArea(const std::vector<Point>& poly) {
    double area = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    return area / 2;
}

double extentOf(const std::vector<Point>& poly) {
    double l = poly[0].x, r = l, t = poly[0].y, b = t;
    for (const Point& p : poly) {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    return std::max(r - l, b - t);
}

bool sameCorner(const Point& p, const Point& q, double tol) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol;
}

} // namespace

bool Triangulator::isEar(const std::vector<Point>& poly, const std::vector<int>& work, size_t at,
                         double tol) {
    const size_t m = work.size();
    const int ia = work[(at + m - 1) % m], ib = work[at], ic = work[(at + 1) % m];
    const Point &a = poly[ia], &b = poly[ib], &c = poly[ic];
    for (size_t k = 0; k < m; ++k) {
        const int v = work[k];
        if (v == ia || v == ib || v == ic) continue;
        const Point& p = poly[v];
        // A corner met twice (a spike standing right at a vertex) does not block its own ear.
        if (sameCorner(p, a, tol) || sameCorner(p, b, tol) || sameCorner(p, c, tol)) continue;
        if (inOrOnTriangle(p, a, b, c, tol)) return false;
    }
    return true;
}

void Triangulator::triangulate(const std::vector<Point>& poly, std::vector<int>& out,
                               std::vector<int>& work) {
    out.clear();
    const int n = static_cast<int>(poly.size());
    if (n < 3) return;
    const double extent = extentOf(poly);
    const double tol = extent * RELATIVE_TOLERANCE;
    const double area = signedArea(poly);
    if (!(std::fabs(area) > tol * extent)) return;
    work.clear();
    // Work in positive orientation: an ear is a corner turning the same way as the whole outline.
    if (area > 0) {
        for (int i = 0; i < n; ++i)
            work.push_back(i);
    } else {
        for (int i = n - 1; i >= 0; --i)
            work.push_back(i);
    }

    size_t sinceLastCut = 0;
    size_t i = 0;
    while (work.size() > 3) {
        const size_t m = work.size();
        i %= m;
        const int ia = work[(i + m - 1) % m], ib = work[i], ic = work[(i + 1) % m];
        const Point &a = poly[ia], &b = poly[ib], &c = poly[ic];
        // A corner on the line through its neighbours (or folded back onto it) adds no area, but it is a
        // corner of triangles already cut or still to come; its flat triangle keeps their edges joined.
        const bool flat = std::fabs(sideOf(a, c, b)) <= tol;
        if (flat || (sideOf(a, c, b) < 0 && isEar(poly, work, i, tol))) {
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            work.erase(work.begin() + static_cast<long>(i));
            sinceLastCut = 0;
            continue;
        }
        ++i;
        // No ear in a whole lap: the outline crosses itself. Fan the rest so something sensible shows.
        if (++sinceLastCut > m) {
            for (size_t k = 1; k + 1 < work.size(); ++k) {
                out.push_back(work[0]);
                out.push_back(work[k]);
                out.push_back(work[k + 1]);
            }
            return;
        }
    }
    out.push_back(work[0]);
    out.push_back(work[1]);
    out.push_back(work[2]);
}

} // namespace pf
