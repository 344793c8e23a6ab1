#pragma once
#include "platform/display/DisplayObject.h"

#include <vector>

namespace pf {

// A rectangle from (0, 0) to (width, height) whose colour runs smoothly from top to bottom through evenly
// spaced stops: the first colour at the top edge, the last at the bottom, blended in between by the
// renderer across each stretch. One colour fills it plainly; none leaves it empty.
class ColumnGradient : public DisplayObject {
  public:
    ColumnGradient(double width, double height);

    void setSize(double w, double h);
    void setColors(std::vector<Rgb> colors);
    const std::vector<Rgb>& colors() const { return colors_; }

    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    double w_;
    double h_;
    std::vector<Rgb> colors_;
    std::vector<Point> points_;
    std::vector<int> indices_;
};

} // namespace pf
