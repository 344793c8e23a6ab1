/*
 * Checks the plane geometry helpers with small cases that can be worked out by hand, and the pool
 * that lends out the points some of them use. Angles grow clockwise on screen because y points
 * down, and results come back through an output point given by the caller. Many cases sit exactly
 * on a boundary, since touching counts as contact between two circles but not between a segment
 * and a circle. The point pool is one shared instance, so tests hand back what they take.
 */
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/PointPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;
constexpr double EPS = 1e-9;

TEST(GeomUtils, DistanceAndTurnClockwiseOnScreen) {
    EXPECT_DOUBLE_EQ(GeomUtils::getDistance(1, 2, 4, 6), 5);
    pf::Point out{99, 99};
    // A quarter turn takes "right" to "down" on a y-down screen.
    pf::Point& r = GeomUtils::rotateCoordinate(1, 0, 0, 0, PI / 2, out);
    // The returned reference is the output point itself, so a call can be used directly inside an
    // expression.
    EXPECT_EQ(&r, &out);
    EXPECT_NEAR(out.x, 0, EPS);
    EXPECT_NEAR(out.y, 1, EPS);
    GeomUtils::rotateCoordinate(3, 1, 1, 1, PI, out);
    // Only the offset from the pivot turns: (3, 1) lies 2 to the right of (1, 1), and half a turn
    // puts it 2 to the left.
    EXPECT_NEAR(out.x, -1, EPS);
    EXPECT_NEAR(out.y, 1, EPS);
}

TEST(GeomUtils, PointInSquareUnderRotation) {
    const std::vector<pf::Point> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    struct Case {
        double x, y, rotation;
        bool inside;
    } cases[] = {
        {0, 0, 0, true},
        {2, 0, 0, false},
        {0.9, 0.9, 0, true},
        // Turned by π/4 the corner points along x: it now reaches √2.
        {1.2, 0, PI / 4, true},
        {0.9, 0.9, PI / 4, false},
        {1.2, 0, 0, false},
        {0, -1.3, PI / 4, true},
        {0, 0, 2.5, true},
    };
    // After π/4 the square reaches √2 ≈ 1.41 along the axes but only 1 along the diagonals, so
    // (1.2, 0) comes in and (0.9, 0.9), 1.27 from the centre, drops out.
    for (const Case& c : cases) {
        EXPECT_EQ(GeomUtils::isInPolygon(c.x, c.y, square, c.rotation), c.inside)
            << c.x << "," << c.y << " at " << c.rotation;
    }
    // The overload taking pointers must agree with the one taking values. The points belong to a
    // const vector, so it may only read through these pointers.
    std::vector<pf::Point*> pointers;
    for (auto& p : const_cast<std::vector<pf::Point>&>(square))
        pointers.push_back(&p);
    EXPECT_TRUE(GeomUtils::isInPolygon(1.2, 0, pointers, PI / 4));
    EXPECT_FALSE(GeomUtils::isInPolygon(0.9, 0.9, pointers, PI / 4));
    // An empty outline contains nothing, not even the origin.
    EXPECT_FALSE(GeomUtils::isInPolygon(0, 0, std::vector<pf::Point>{}, 0));
}

TEST(GeomUtils, IntersectionOfLinesAndParallelLines) {
    pf::Point out;
    GeomUtils::getIntersection({0, 0}, {1, 1}, {0, 2}, {2, 0}, out);
    EXPECT_NEAR(out.x, 1, EPS);
    EXPECT_NEAR(out.y, 1, EPS);
    // The lines are unbounded: the crossing lies beyond both segments.
    GeomUtils::getIntersection({0, 0}, {1, 0}, {5, -1}, {5, -2}, out);
    EXPECT_NEAR(out.x, 5, EPS);
    EXPECT_NEAR(out.y, 0, EPS);
    GeomUtils::getIntersection({0, 0}, {1, 0}, {0, 1}, {1, 1}, out);
    // Parallel lines raise no error; at least one coordinate comes out infinite or NaN, so a
    // caller that may pass such lines has to check the result.
    EXPECT_FALSE(std::isfinite(out.x) && std::isfinite(out.y));
}

TEST(GeomUtils, SegmentAgainstCircleBoundaries) {
    struct Case {
        double x1, y1, x2, y2, cx, cy, r;
        bool hit;
        const char* what;
    } cases[] = {
        {-10, 5, 10, 5, 0, 0, 5, false, "tangent in the middle is no hit"},
        {-10, 5, 10, 5, 0, 0, 5.000001, true, "just closer than r"},
        {6, 0, 10, 0, 0, 0, 6, false, "nearest point is P1, exactly at r"},
        {6, 0, 10, 0, 0, 0, 6.01, true, "P1 strictly inside"},
        {-10, 0, -6, 0, 0, 0, 6, false, "nearest point is P2, exactly at r"},
        {-10, 0, -6, 0, 0, 0, 6.01, true, "P2 strictly inside"},
        {8, 1, 20, 1, 0, 0, 7.9, false, "segment wholly beyond the circle"},
        {1, 1, 1, 1, 0, 0, 2, true, "zero length inside"},
        {3, 0, 3, 0, 0, 0, 3, false, "zero length on the circle"},
    };
    // The test is strict, so a distance of exactly r is a miss. It also measures to the segment
    // and not to its line: from (8, 1) to (20, 1) the line passes 1 from the centre, but the
    // nearest end is √65 ≈ 8.06 away, beyond 7.9. Both forms of the function must give the same
    // answers.
    for (const Case& c : cases) {
        EXPECT_EQ(GeomUtils::isLineIntersectCircle(c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.r), c.hit) << c.what;
        EXPECT_EQ(GeomUtils::isLineIntersectCircle2({c.x1, c.y1}, {c.x2, c.y2}, c.cx, c.cy, c.r), c.hit)
            << c.what;
    }
}

TEST(GeomUtils, ContactPointOnTurnedSegment) {
    pf::Point out{7, 7};
    // Tangent: no contact, and the output stays as it was.
    EXPECT_EQ(GeomUtils::getLineCircleCollisionPoint(-10, 5, 10, 5, 0, 0, 5, 0, out), -1);
    // The starting value 7 shows that a miss writes nothing; callers must look at the −1 before
    // using the point.
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 7);

    // The centre (2, 1) is 4 above the line y = 5 and the radius is 5, so they meet, with the foot
    // straight below the centre.
    EXPECT_NEAR(GeomUtils::getLineCircleCollisionPoint(-10, 5, 10, 5, 2, 1, 5, 0, out), 4, EPS);
    EXPECT_NEAR(out.x, 2, EPS);
    EXPECT_NEAR(out.y, 5, EPS);

    // Near an end the foot lies on the extended line, beyond the segment, at the line's distance.
    EXPECT_NEAR(GeomUtils::getLineCircleCollisionPoint(0, 0, 10, 0, 12, 1, 3, 0, out), 1, EPS);
    // The end (10, 0) is √5 ≈ 2.24 from the centre, inside the radius of 3, so there is contact
    // although the foot at x = 12 is past that end.
    EXPECT_NEAR(out.x, 12, EPS);
    EXPECT_NEAR(out.y, 0, EPS);

    // The vertical segment x = 5, turned a quarter turn clockwise, lies on y = 5 running from right to left.
    EXPECT_NEAR(GeomUtils::getLineCircleCollisionPoint(5, -10, 5, 10, 1, 3, 4, PI / 2, out), 2, EPS);
    // Only the segment is turned, about the origin; the circle's centre (1, 3) is already in the
    // turned frame and lies 2 from y = 5.
    EXPECT_NEAR(out.x, 1, EPS);
    EXPECT_NEAR(out.y, 5, EPS);
}

TEST(GeomUtils, AngleBetweenLines) {
    // Against the line (0,0)–(10000,0) the result is the side's direction angle.
    EXPECT_NEAR(GeomUtils::getAngleBwLines(0, 0, 0, 5, 0, 0, 10000, 0), PI / 2, EPS);
    // The direction from (3, 3) to (1, 1) is (−2, −2), up and to the left, which is −135° with y
    // down.
    EXPECT_NEAR(GeomUtils::getAngleBwLines(3, 3, 1, 1, 0, 0, 10000, 0), -3 * PI / 4, EPS);
    EXPECT_NEAR(GeomUtils::getAngleBwLines(0, 0, 2, 0, 0, 0, 10000, 0), 0, EPS);
    // Walking right on a y-down screen, "left" is up: a point above the line is on the outer side.
    EXPECT_GT(GeomUtils::getAngleBwLines(0, 0, 10, 0, 0, 0, 5, -3), 0);
    // The result is the first line's angle minus the second's: 0 − atan2(3, 5) is about −0.54, and
    // mirroring the point changes the sign.
    EXPECT_LT(GeomUtils::getAngleBwLines(0, 0, 10, 0, 0, 0, 5, 3), 0);
    // Lines of zero length have no direction, but the result is still 0 and not NaN.
    EXPECT_EQ(GeomUtils::getAngleBwLines(0, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST(GeomUtils, CirclesTouchingCount) {
    // The centres are 5 apart and the radii add up to 5, so bare contact is enough; a circle lying
    // within the other counts as well.
    EXPECT_TRUE(GeomUtils::isCirclesIntersect(0, 0, 2, 5, 0, 3));
    EXPECT_TRUE(GeomUtils::isCirclesIntersect(0, 0, 2, 1, 0, 3));
    EXPECT_FALSE(GeomUtils::isCirclesIntersect(0, 0, 2, 5.0001, 0, 3));
}

TEST(GeomUtils, DirectionPolygonOfRestingAndMovingBall) {
    std::vector<pf::Point*> polygon;
    // Without a velocity the polygon points to the right. The size 86 is used whole to either side
    // of the path but halved behind the ball, which gives −43.
    GeomUtils::refreshDirectionPolygon(0, 0, 86, 0, 0, 500, polygon);
    ASSERT_EQ(polygon.size(), 4u);
    const pf::Point expected[] = {{500, -86}, {500, 86}, {-43, 86}, {-43, -86}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(polygon[i]->x, expected[i].x, EPS) << i;
        EXPECT_NEAR(polygon[i]->y, expected[i].y, EPS) << i;
    }
    // Flying down from (10, 20): far end 500 below, near end one radius behind.
    const std::size_t freeBefore = PointPool::getInstance().freeCount();
    GeomUtils::refreshDirectionPolygon(10, 20, 40, 0, 3, 500, polygon);
    EXPECT_EQ(PointPool::getInstance().freeCount(), freeBefore) << "old points go back, new ones come out";
    // The same four corners as for the resting ball, turned a quarter turn and moved to (10, 20).
    // The length stays 500 whatever the speed of 3, and the near end is at 20 − 40/2 = 0.
    const pf::Point down[] = {{50, 520}, {-30, 520}, {-30, 0}, {50, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(polygon[i]->x, down[i].x, EPS) << i;
        EXPECT_NEAR(polygon[i]->y, down[i].y, EPS) << i;
    }
    // The vector only borrows its points, so they go back to the shared pool at the end.
    PointPool::getInstance().putPoints(polygon);
}

TEST(PointPool, HandsBackTheLastReturnedPoint) {
    PointPool& pool = PointPool::getInstance();
    pf::Point* a = pool.getPoint(1, 2);
    pf::Point* b = pool.getPoint(3, 4);
    pool.putPoint(a);
    pool.putPoint(b);
    // The pool works as a stack: b was returned last and comes out first, then a.
    EXPECT_EQ(pool.getPoint(), b);
    pf::Point* again = pool.getPoint(5, 6);
    EXPECT_EQ(again, a);
    // A reused point must carry the new coordinates, not the 1 it held before.
    EXPECT_EQ(again->x, 5);
    pool.putPoint(a);
    pool.putPoint(b);
}

} // namespace
