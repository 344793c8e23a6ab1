/*
 * Holds flat-coloured fills and turns them into triangles for drawing and hit tests. Each fill
 * method takes a slot from nextFill and sets its points, colour and alpha. Circles and rectangles
 * write their triangles at once, while polygons leave theirs to triangulated, which hitTest and
 * render both go through. Only the first used_ slots are live; the rest wait for reuse.
 */
#include "platform/display/Shape.h"

#include "platform/display/RenderList.h"
#include "platform/display/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

void Shape::clear() {
    used_ = 0;
    markChanged();
}

Shape::Fill& Shape::nextFill() {
    // Grows only when every slot is in use, which may move the others, so a Fill reference must
    // not be held across calls. Colour and alpha keep their old values until the caller sets them.
    if (used_ == static_cast<int>(fills_.size())) fills_.emplace_back();
    Fill& f = fills_[used_++];
    f.points.clear();
    f.triangles.clear();
    f.outlineFrom = 0;
    f.untriangulated = false;
    return f;
}

const Shape::Fill& Shape::triangulated(int index) {
    Fill& f = fills_[index];
    if (f.untriangulated) {
        Triangulator::triangulate(f.points, f.triangles, work_);
        // Cleared whatever the triangulator produced, so an outline is tried once and not again
        // every frame.
        f.untriangulated = false;
    }
    return f;
}

void Shape::fillPolygon(const std::vector<Point>& outline, Rgb color, double alpha) {
    Fill& f = nextFill();
    f.points.assign(outline.begin(), outline.end());
    f.color = color;
    f.alpha = alpha;
    f.untriangulated = true;
    markChanged();
}

void Shape::fillCircle(double cx, double cy, double radius, Rgb color, double alpha) {
    Fill& f = nextFill();
    f.color = color;
    f.alpha = alpha;
    // Enough segments that the edge looks round at twice the logical size.
    const int segments = std::clamp(static_cast<int>(std::ceil(radius * 0.6)), 24, 180);
    f.points.push_back({cx, cy});
    f.outlineFrom = 1;
    for (int i = 0; i < segments; ++i) {
        double a = 2 * std::numbers::pi * i / segments;
        f.points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        f.triangles.push_back(0);
        f.triangles.push_back(1 + i);
        // The modulo joins the last edge point to the first: with 24 segments the final triangle
        // is 0, 24, 1.
        f.triangles.push_back(1 + (i + 1) % segments);
    }
    markChanged();
}

void Shape::fillRect(double x, double y, double w, double h, Rgb color, double alpha) {
    Fill& f = nextFill();
    f.color = color;
    f.alpha = alpha;
    f.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    f.triangles = {0, 1, 2, 0, 2, 3};
    markChanged();
}

Rectangle Shape::localBounds() const {
    bool any = false;
    double l = 0, t = 0, r = 0, b = 0;
    for (int i = 0; i < used_; ++i) {
        for (const Point& p : fills_[i].points) {
            // Starting from the first point keeps the origin from stretching the bounds. With no
            // points the result is an empty rectangle at the origin.
            if (!any) {
                l = r = p.x;
                t = b = p.y;
                any = true;
            }
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    }
    return {l, t, r - l, b - t};
}

DisplayObject* Shape::hitTest(const Point& p) {
    if (!visible() || !touchable()) return nullptr;
    for (int i = 0; i < used_; ++i) {
        const Fill& f = triangulated(i);
        for (size_t k = 0; k + 2 < f.triangles.size(); k += 3) {
            const Point &a = f.points[f.triangles[k]], &b = f.points[f.triangles[k + 1]],
                        &c = f.points[f.triangles[k + 2]];
            // Each value's sign tells on which side of one edge the point lies. Inside, the signs
            // agree whichever way the triangle winds; zero means on the edge's line and does not
            // count against a hit.
            double d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
            double d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
            double d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return this;
        }
    }
    return nullptr;
}

void Shape::render(RenderContext& ctx, const RenderState& state) {
    // There is no step here because the inner loop moves i on to the end of each run.
    for (int i = 0; i < used_;) {
        // Neighbouring fills of one colour and alpha are filled as one, so where they meet along an edge the
        // smoothing of their edges does not show a seam.
        int end = i + 1;
        while (end < used_ && fills_[end].color == fills_[i].color && fills_[end].alpha == fills_[i].alpha)
            ++end;
        const bool together = ctx.beginOutlineFill(state, fills_[i].color, fills_[i].alpha);
        for (; i < end; ++i) {
            const Fill& f = triangulated(i);
            if (together) {
                ctx.addOutlineContour(state, f.points, f.triangles, f.outlineFrom);
                continue;
            }
            // The context refuses outline fills for brightening and special blend modes; each fill
            // is then drawn alone, triangles first and its feather after.
            ctx.addTriangles(state, f.points, f.triangles, f.color, f.alpha);
            if (f.points.size() > f.outlineFrom)
                ctx.addEdgeFeather(state, f.points.data() + f.outlineFrom, f.points.size() - f.outlineFrom,
                                   f.color, f.alpha);
        }
    }
}

} // namespace pf
