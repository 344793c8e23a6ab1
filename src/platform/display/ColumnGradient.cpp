#include "platform/display/ColumnGradient.h"

#include "platform/display/RenderList.h"

namespace pf {

ColumnGradient::ColumnGradient(double width, double height) : w_(width), h_(height) {}

void ColumnGradient::setSize(double w, double h) {
    w_ = w;
    h_ = h;
    markChanged();
}

void ColumnGradient::setColors(std::vector<Rgb> colors) {
    if (colors == colors_) return;
    colors_ = std::move(colors);
    markChanged();
}

void ColumnGradient::render(RenderContext& ctx, const RenderState& state) {
    if (colors_.empty()) return;
    if (colors_.size() == 1) {
        ctx.addQuad(state, nullptr, localBounds(), 0, 0, 1, 1, colors_.front(), 1);
        return;
    }
    // Two points a stop, left and right; two triangles between each stop and the next.
    const std::size_t stops = colors_.size();
    points_.clear();
    indices_.clear();
    for (std::size_t i = 0; i < stops; ++i) {
        const double y = h_ * static_cast<double>(i) / static_cast<double>(stops - 1);
        points_.push_back({0, y});
        points_.push_back({w_, y});
    }
    for (int i = 0; i + 1 < static_cast<int>(stops); ++i) {
        const int top = 2 * i, bottom = 2 * i + 2;
        indices_.insert(indices_.end(), {top, top + 1, bottom + 1, top, bottom + 1, bottom});
    }
    ctx.addShadedTriangles(state, points_, indices_, colors_, 2, 1);
}

} // namespace pf
