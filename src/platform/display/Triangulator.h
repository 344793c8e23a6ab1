#pragma once
#include "platform/display/Geometry.h"

#include <cstddef>
#include <vector>

namespace pf {

// Splits a simple polygon (convex or not, either winding) into triangles by ear clipping.
// Writes indices into `out` (three per triangle) and reuses `work` so repeated calls do not allocate.
// The triangles form a closed mesh: every corner of the outline is a corner of its triangles, even one
// lying on the straight line between its neighbours, so no triangle edge runs past a corner of another
// and rounding the corners to pixels leaves no cracks between them.
class Triangulator {
  public:
    static void triangulate(const std::vector<Point>& polygon, std::vector<int>& out, std::vector<int>& work);

  private:
    static bool isEar(const std::vector<Point>& polygon, const std::vector<int>& work, size_t at, double tol);
};

} // namespace pf
