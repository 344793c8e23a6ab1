#include "platform/display/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace {

double area(const std::vector<pf::Point>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return std::fabs(a) / 2;
}

double trianglesArea(const std::vector<pf::Point>& p, const std::vector<int>& t) {
    double sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        sum += area({p[t[i]], p[t[i + 1]], p[t[i + 2]]});
    return sum;
}

// A square with spike notches cut into its bottom side, the way the figure's fill looks.
std::vector<pf::Point> notchedSquare(double depth) {
    return {{251, 251},        {200, 251}, {178, 251 - depth}, {157, 251},   {100, 251},
            {78, 251 - depth}, {57, 251},  {-251, 251},        {-251, -251}, {251, -251}};
}

TEST(Triangulator, coversSimplePolygonsOfEitherWindingExactly) {
    std::vector<std::vector<pf::Point>> shapes = {
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 10}, {10, 10}, {10, 0}, {0, 0}},
        {{0, 0}, {30, 0}, {30, 60}, {70, 60}, {70, 0}, {100, 0}, {100, 100}, {0, 100}},
        notchedSquare(36),
        notchedSquare(0), // a spike at the very start of its growth: tips on the side itself
    };
    std::vector<pf::Point> star;
    for (int i = 0; i < 16; ++i) {
        double a = 2 * std::numbers::pi * i / 16, r = i % 2 ? 150 : 355;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    shapes.push_back(star);
    std::vector<int> out, work;
    for (const auto& s : shapes) {
        pf::Triangulator::triangulate(s, out, work);
        EXPECT_EQ(out.size() % 3, 0u);
        EXPECT_NEAR(trianglesArea(s, out), area(s), 1e-6 * area(s));
    }
}

// A square turned by `angle` with notches on every side, each made of base start, tip and base end as the
// figure builds them; a depth of 0 puts the tips on the sides themselves, as at the start of a spike's
// growth.
std::vector<pf::Point> turnedNotchedSquare(double angle, double depth) {
    const pf::Point corners[4] = {{251, 251}, {-251, 251}, {-251, -251}, {251, -251}};
    std::vector<pf::Point> out;
    auto turn = [angle](double x, double y) {
        return pf::Point{x * std::cos(angle) - y * std::sin(angle),
                         x * std::sin(angle) + y * std::cos(angle)};
    };
    for (int i = 0; i < 4; ++i) {
        const pf::Point a = corners[i], b = corners[(i + 1) % 4];
        const double ux = (b.x - a.x) / 502, uy = (b.y - a.y) / 502;
        out.push_back(turn(a.x, a.y));
        for (double x : {60.0, 230.0, 380.0}) {
            // The inward normal of a clockwise outline (on screen) is the side's direction turned left.
            out.push_back(turn(a.x + x * ux, a.y + x * uy));
            out.push_back(turn(a.x + (x + 21.5) * ux - depth * uy, a.y + (x + 21.5) * uy + depth * ux));
            out.push_back(turn(a.x + (x + 43) * ux, a.y + (x + 43) * uy));
        }
    }
    return out;
}

// Every side of the outline is an edge of exactly one triangle and every other triangle edge is shared by
// exactly two, run in opposite directions: the mesh is closed, with no corner sitting on another triangle's
// edge (a T, which cracks open once the corners are rounded to pixels).
TEST(Triangulator, meshIsClosedWhereCornersLieOnOneLine) {
    std::vector<int> out, work;
    for (double angle : {0.0, 0.3, 1.1, 2.9})
        for (double depth : {0.0, 12.0, 36.0}) {
            const std::vector<pf::Point> outline = turnedNotchedSquare(angle, depth);
            pf::Triangulator::triangulate(outline, out, work);
            const double turnedArea = area(outline);
            EXPECT_NEAR(trianglesArea(outline, out), turnedArea, 1e-6 * turnedArea) << angle << " " << depth;
            std::map<std::pair<int, int>, int> directed;
            for (size_t t = 0; t + 2 < out.size(); t += 3)
                for (int k = 0; k < 3; ++k)
                    ++directed[{out[t + k], out[t + (k + 1) % 3]}];
            const int n = static_cast<int>(outline.size());
            int open = 0;
            for (const auto& [edge, count] : directed) {
                const auto [from, to] = edge;
                const bool side = (to == (from + 1) % n) || (from == (to + 1) % n);
                const int twins = directed.count({to, from}) ? directed.at({to, from}) : 0;
                if (count != 1 || (side ? twins != 0 : twins != 1)) ++open;
            }
            EXPECT_EQ(open, 0) << "angle " << angle << " depth " << depth;
        }
}

TEST(Triangulator, degenerateInputGivesNothingOrLittle) {
    std::vector<int> out, work;
    pf::Triangulator::triangulate({{0, 0}, {1, 1}}, out, work);
    EXPECT_TRUE(out.empty());
    pf::Triangulator::triangulate({{0, 0}, {1, 1}, {2, 2}}, out, work);
    EXPECT_TRUE(out.empty());
}

} // namespace
