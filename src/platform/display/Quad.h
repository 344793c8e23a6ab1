/*
 * Declares a display object that holds just a size and a colour; its local bounds start at the
 * origin, so its position has to come from its transform.
 */
#pragma once
#include "platform/display/DisplayObject.h"

namespace pf {

// A plain coloured rectangle from (0, 0) to (width, height).
class Quad : public DisplayObject {
  public:
    Quad(double width, double height, Rgb color = 0xFFFFFF);

    void setColor(Rgb color);
    Rgb color() const { return color_; }
    void setSize(double w, double h);

    Rectangle localBounds() const override { return {0, 0, w_, h_}; }
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    double w_;
    double h_;
    Rgb color_;
};

} // namespace pf
