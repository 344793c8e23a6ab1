#pragma once
#include "platform/display/DisplayObject.h"

#include <vector>

namespace pf {

// A rectangle from (0, 0) to (width, height) whose colour runs smoothly from top to bottom through evenly
// spaced stops: the first colour at the top edge, the last at the bottom, blended in between by the
// renderer across each stretch. Made to run across, the stops go from the left edge to the right one
// instead. One colour fills it plainly; none leaves it empty.
class ColumnGradient : public DisplayObject {
  public:
    enum class Run { Down, Across };

    ColumnGradient(double width, double height, Run run = Run::Down);

    void setSize(double w, double h);
    void setColors(std::vector<Rgb> colors);
    const std::vector<Rgb>& colors() const { return colors_; }

    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    double w_;
    double h_;
    Run run_;
    std::vector<Rgb> colors_;
    std::vector<Point> points_;
    std::vector<int> indices_;
};

} // namespace pf
