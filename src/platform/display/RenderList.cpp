#include "platform/display/RenderList.h"

#include <cmath>

namespace pf {

void RenderList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

int RenderList::beginGeometry(TextureSource* texture, BlendMode blend, bool opaque) {
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend ||
        batches_.back().opaque != opaque) {
        Batch b;
        b.texture = texture;
        b.blend = blend;
        b.opaque = opaque;
        b.firstIndex = static_cast<int>(indices_.size());
        batches_.push_back(b);
    }
    return static_cast<int>(vertices_.size());
}

void RenderList::addTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
    batches_.back().indexCount += 3;
}

namespace {
Vertex makeVertex(const Matrix& m, double x, double y, Rgba8 c, double u, double v) {
    Point p = m.apply(x, y);
    return Vertex{float(p.x), float(p.y), c.r, c.g, c.b, c.a, float(u), float(v)};
}

// Darkening is a multiply of the colour; brightening is drawn as a second, additive pass.
Rgb darken(Rgb color, double brightness) {
    if (brightness >= 0) return color;
    double f = 1 + brightness;
    auto ch = [&](int shift) { return static_cast<Rgb>(((color >> shift) & 0xFF) * f) << shift; };
    return ch(16) | ch(8) | ch(0);
}
} // namespace

void RenderContext::addQuad(const RenderState& s, TextureSource* texture, const Rectangle& r, double u0, double v0,
                            double u1, double v1, Rgb color, double alpha) {
    Rgba8 c = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    if (c.a == 0 && s.blend == BlendMode::Normal) return;
    int first = list_.beginGeometry(texture, s.blend);
    list_.addVertex(makeVertex(s.matrix, r.x, r.y, c, u0, v0));
    list_.addVertex(makeVertex(s.matrix, r.right(), r.y, c, u1, v0));
    list_.addVertex(makeVertex(s.matrix, r.right(), r.bottom(), c, u1, v1));
    list_.addVertex(makeVertex(s.matrix, r.x, r.bottom(), c, u0, v1));
    list_.addTriangle(first, first + 1, first + 2);
    list_.addTriangle(first, first + 2, first + 3);
    if (s.brightness > 0) addBrightnessPass(s, first, 4, nullptr, texture);
}

void RenderContext::addTriangles(const RenderState& s, const std::vector<Point>& points,
                                 const std::vector<int>& indices, Rgb color, double alpha) {
    if (indices.empty()) return;
    Rgba8 c = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    if (c.a == 0 && s.blend == BlendMode::Normal) return;
    int first = list_.beginGeometry(nullptr, s.blend, c.a == 255 && s.blend == BlendMode::Normal);
    for (const Point& p : points) list_.addVertex(makeVertex(s.matrix, p.x, p.y, c, 0, 0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        list_.addTriangle(first + indices[i], first + indices[i + 1], first + indices[i + 2]);
    if (s.brightness > 0) addBrightnessPass(s, first, int(points.size()), &indices, nullptr);
}

void RenderContext::addEdgeFeather(const RenderState& s, const Point* outline, size_t n, Rgb color, double alpha) {
    if (n < 3) return;
    Rgba8 inner = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    if (inner.a == 0) return;
    Rgba8 outer = inner;
    outer.a = 0;
    // Orientation in device space decides which side of each edge is outside.
    double area = 0;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = s.matrix.apply(outline[j]), b = s.matrix.apply(outline[i]);
        area += a.x * b.y - b.x * a.y;
    }
    const double side = area > 0 ? -1 : 1;
    constexpr double WIDTH_PIXELS = 1.0;
    for (size_t i = 0; i < n; ++i) {
        const Point a = s.matrix.apply(outline[i]), b = s.matrix.apply(outline[(i + 1) % n]);
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-6) continue;
        const double nx = side * dy / len * WIDTH_PIXELS, ny = -side * dx / len * WIDTH_PIXELS;
        int first = list_.beginGeometry(nullptr, s.blend);
        list_.addVertex(Vertex{float(a.x), float(a.y), inner.r, inner.g, inner.b, inner.a, 0, 0});
        list_.addVertex(Vertex{float(b.x), float(b.y), inner.r, inner.g, inner.b, inner.a, 0, 0});
        list_.addVertex(Vertex{float(b.x + nx), float(b.y + ny), outer.r, outer.g, outer.b, outer.a, 0, 0});
        list_.addVertex(Vertex{float(a.x + nx), float(a.y + ny), outer.r, outer.g, outer.b, outer.a, 0, 0});
        list_.addTriangle(first, first + 1, first + 2);
        list_.addTriangle(first, first + 2, first + 3);
    }
}

void RenderContext::addBrightnessPass(const RenderState& s, int first, int vertexCount, const std::vector<int>* indices,
                                      TextureSource* texture) {
    const std::uint8_t level = static_cast<std::uint8_t>(std::min(1.0, s.brightness) * 255.0 + 0.5);
    int copy = list_.beginGeometry(texture, BlendMode::Add);
    for (int i = 0; i < vertexCount; ++i) {
        Vertex v = list_.vertices()[first + i];
        v.a = static_cast<std::uint8_t>(v.a * level / 255);
        list_.addVertex(v);
    }
    if (indices) {
        for (size_t i = 0; i + 2 < indices->size(); i += 3)
            list_.addTriangle(copy + (*indices)[i], copy + (*indices)[i + 1], copy + (*indices)[i + 2]);
    } else {
        list_.addTriangle(copy, copy + 1, copy + 2);
        list_.addTriangle(copy, copy + 2, copy + 3);
    }
}

} // namespace pf
