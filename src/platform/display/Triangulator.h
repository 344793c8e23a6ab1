#pragma once
#include "platform/display/Geometry.h"

#include <vector>

namespace pf {

// Splits a simple polygon (convex or not, either winding) into triangles by ear clipping.
// Writes indices into `out` (three per triangle) and reuses `work` so repeated calls do not allocate.
class Triangulator {
public:
    static void triangulate(const std::vector<Point>& polygon, std::vector<int>& out, std::vector<int>& work);
};

} // namespace pf
