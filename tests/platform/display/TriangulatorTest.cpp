#include "platform/display/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

double area(const std::vector<pf::Point>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return std::fabs(a) / 2;
}

double trianglesArea(const std::vector<pf::Point>& p, const std::vector<int>& t) {
    double sum = 0;
    for (size_t i = 0; i + 2 < t.size(); i += 3) sum += area({p[t[i]], p[t[i + 1]], p[t[i + 2]]});
    return sum;
}

// A square with spike notches cut into its bottom side, the way the figure's fill looks.
std::vector<pf::Point> notchedSquare(double depth) {
    return {{251, 251}, {200, 251}, {178, 251 - depth}, {157, 251}, {100, 251}, {78, 251 - depth}, {57, 251},
            {-251, 251}, {-251, -251}, {251, -251}};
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

TEST(Triangulator, degenerateInputGivesNothingOrLittle) {
    std::vector<int> out, work;
    pf::Triangulator::triangulate({{0, 0}, {1, 1}}, out, work);
    EXPECT_TRUE(out.empty());
    pf::Triangulator::triangulate({{0, 0}, {1, 1}, {2, 2}}, out, work);
    EXPECT_TRUE(out.empty());
}

} // namespace
