#include "platform/display/Triangulator.h"

#include <cmath>

namespace pf {

namespace {

double cross(const Point& o, const Point& a, const Point& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Strictly inside or on an edge of triangle abc (given counter-clockwise in the maths sense).
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    const double eps = -1e-9;
    return cross(a, b, p) >= eps && cross(b, c, p) >= eps && cross(c, a, p) >= eps;
}

double signedArea(const std::vector<Point>& poly) {
    double area = 0;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        area += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    return area / 2;
}

} // namespace

void Triangulator::triangulate(const std::vector<Point>& poly, std::vector<int>& out, std::vector<int>& work) {
    out.clear();
    const int n = static_cast<int>(poly.size());
    if (n < 3) return;
    work.clear();
    // Work in positive orientation: an ear is a corner turning the same way as the whole outline.
    if (signedArea(poly) >= 0) {
        for (int i = 0; i < n; ++i) work.push_back(i);
    } else {
        for (int i = n - 1; i >= 0; --i) work.push_back(i);
    }

    int guard = 0;
    size_t i = 0;
    while (work.size() > 3) {
        const size_t m = work.size();
        const int ia = work[(i + m - 1) % m], ib = work[i % m], ic = work[(i + 1) % m];
        const Point &a = poly[ia], &b = poly[ib], &c = poly[ic];
        const double turn = cross(a, b, c);
        bool ear = turn > 1e-12;
        if (ear) {
            for (size_t k = 0; k < m && ear; ++k) {
                int v = work[k];
                if (v == ia || v == ib || v == ic) continue;
                const Point& p = poly[v];
                // Points that coincide with a corner (spike bases on a side) do not block the ear.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y)) continue;
                if (inTriangle(p, a, b, c)) ear = false;
            }
        } else if (std::fabs(turn) <= 1e-12) {
            // A straight or doubled-back corner adds no area: drop it.
            work.erase(work.begin() + static_cast<long>(i % m));
            guard = 0;
            continue;
        }
        if (ear) {
            out.push_back(ia);
            out.push_back(ib);
            out.push_back(ic);
            work.erase(work.begin() + static_cast<long>(i % m));
            guard = 0;
            continue;
        }
        i = (i + 1) % m;
        // No ear in a whole lap: the outline is not simple. Fan the rest so something sensible shows.
        if (++guard > static_cast<int>(m)) {
            for (size_t k = 1; k + 1 < work.size(); ++k) {
                out.push_back(work[0]);
                out.push_back(work[k]);
                out.push_back(work[k + 1]);
            }
            return;
        }
    }
    if (std::fabs(cross(poly[work[0]], poly[work[1]], poly[work[2]])) > 1e-12) {
        out.push_back(work[0]);
        out.push_back(work[1]);
        out.push_back(work[2]);
    }
}

} // namespace pf
