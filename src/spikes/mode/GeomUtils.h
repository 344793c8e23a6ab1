#pragma once
#include "platform/display/Geometry.h"

#include <vector>

class Ball;

// The plane geometry of a round. Coordinates are in the round frame (x right, y down); a positive angle turns
// clockwise on screen. Functions that yield a point write it into the caller's point and return it.
class GeomUtils {
  public:
    static double getDistance(double x1, double y1, double x2, double y2);
    static pf::Point& rotateCoordinate(double px, double py, double cx, double cy, double angle,
                                       pf::Point& out);

    // Even–odd rule against the polygon whose vertices are first turned by `rotation` about the origin.
    static bool isInPolygon(double x, double y, const std::vector<pf::Point>& vertices, double rotation);
    static bool isInPolygon(double x, double y, const std::vector<pf::Point*>& vertices, double rotation);

    // The crossing of two unbounded lines; parallel lines give non-finite coordinates.
    static pf::Point& getIntersection(const pf::Point& p1, const pf::Point& p2, const pf::Point& p3,
                                      const pf::Point& p4, pf::Point& out);

    // The segment comes strictly closer than r to the centre.
    static bool isLineIntersectCircle(double x1, double y1, double x2, double y2, double cx, double cy,
                                      double r);
    static bool isLineIntersectCircle2(const pf::Point& p1, const pf::Point& p2, double cx, double cy,
                                       double r);

    // The segment (figure frame) is turned by `rotation` first. Returns the distance from the centre to the
    // segment's line and writes the perpendicular foot into `out`, or returns −1 and leaves `out` alone.
    static double getLineCircleCollisionPoint(double x1, double y1, double x2, double y2, double cx,
                                              double cy, double r, double rotation, pf::Point& out);

    // Signed angle in −π..π between the line (x1,y1)–(x2,y2) and the line (x3,y3)–(x4,y4).
    static double getAngleBwLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                  double y4);

    // Touching counts.
    static bool isCirclesIntersect(double cx, double cy, double r, double cx2, double cy2, double r2);

    // Refills `polygon` (points from the shared point pool) with the rectangle the ball is about to sweep.
    static void refreshBallDirectionPolygon(const Ball& ball, double length,
                                            std::vector<pf::Point*>& polygon);
    static void refreshDirectionPolygon(double x, double y, unsigned size, double vx, double vy,
                                        double length, std::vector<pf::Point*>& polygon);
};
