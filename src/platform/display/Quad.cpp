/*
 * Draws a flat rectangle by sending its local bounds to the render context, and raises the change
 * stamp when its colour or size is set.
 */
#include "platform/display/Quad.h"

#include "platform/display/RenderList.h"

namespace pf {

Quad::Quad(double width, double height, Rgb color) : w_(width), h_(height), color_(color) {}

void Quad::setColor(Rgb color) {
    if (color != color_) {
        color_ = color;
        markChanged();
    }
}

void Quad::setSize(double w, double h) {
    w_ = w;
    h_ = h;
    markChanged();
}

void Quad::render(RenderContext& ctx, const RenderState& state) {
    // The null texture selects a plain fill, and alpha 1 leaves fading to the state's alpha.
    ctx.addQuad(state, nullptr, localBounds(), 0, 0, 1, 1, color_, 1);
}

} // namespace pf
