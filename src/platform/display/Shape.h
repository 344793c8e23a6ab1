#pragma once
#include "platform/display/DisplayObject.h"

#include <vector>

namespace pf {

// Vector-drawn filled polygons and circles, each with its own colour and alpha. A polygon is triangulated
// when it is first drawn or hit-tested, not when it is given: an outline given anew every frame and never
// drawn (a round played unseen) costs no triangulation. clear() keeps the storage, so redrawing an outline
// does not allocate.
class Shape : public DisplayObject {
  public:
    void clear();
    void fillPolygon(const std::vector<Point>& outline, Rgb color, double alpha = 1);
    void fillCircle(double cx, double cy, double radius, Rgb color, double alpha = 1);
    void fillRect(double x, double y, double w, double h, Rgb color, double alpha = 1);

    int fillCount() const { return used_; }
    Rectangle localBounds() const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    struct Fill {
        std::vector<Point> points;
        std::vector<int> triangles;
        Rgb color = 0;
        double alpha = 1;
        // Where the outline starts in `points` (a circle's centre comes first) for the edge feather.
        size_t outlineFrom = 0;
        // `triangles` is still to be made from `points`.
        bool untriangulated = false;
    };
    Fill& nextFill();
    const Fill& triangulated(int index);

    std::vector<Fill> fills_;
    int used_ = 0;
    std::vector<int> work_;
};

} // namespace pf
