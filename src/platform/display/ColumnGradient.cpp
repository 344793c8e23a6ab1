/*
 * Draws an evenly stopped colour gradient as a strip of triangles, rebuilt from the current size,
 * direction and colours on each render. The setters raise the shared change stamp, without which
 * the frame loop would not draw the new look.
 */
#include "platform/display/ColumnGradient.h"

#include "platform/display/RenderList.h"

namespace pf {

ColumnGradient::ColumnGradient(double width, double height, Run run) : w_(width), h_(height), run_(run) {}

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
    // A lone colour is drawn as one quad, which also keeps stops - 1 below from being a zero
    // divisor.
    if (colors_.size() == 1) {
        ctx.addQuad(state, nullptr, localBounds(), 0, 0, 1, 1, colors_.front(), 1);
        return;
    }
    // Two points a stop, at both ends of its line across the run; two triangles between each stop and the
    // next.
    const std::size_t stops = colors_.size();
    points_.clear();
    indices_.clear();
    for (std::size_t i = 0; i < stops; ++i) {
        // With three stops the shares are 0, 0.5 and 1, so the first and last lie exactly on the
        // edges.
        const double share = static_cast<double>(i) / static_cast<double>(stops - 1);
        if (run_ == Run::Down) {
            points_.push_back({0, h_ * share});
            points_.push_back({w_, h_ * share});
        } else {
            points_.push_back({w_ * share, 0});
            points_.push_back({w_ * share, h_});
        }
    }
    for (int i = 0; i + 1 < static_cast<int>(stops); ++i) {
        const int top = 2 * i, bottom = 2 * i + 2;
        // Stop i owns points 2i and 2i + 1; for i = 1 the triangles are 2, 3, 5 and 2, 5, 4.
        indices_.insert(indices_.end(), {top, top + 1, bottom + 1, top, bottom + 1, bottom});
    }
    ctx.addShadedTriangles(state, points_, indices_, colors_, 2, 1);
}

} // namespace pf
