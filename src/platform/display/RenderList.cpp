/*
 * Flattens shapes into one stream of vertices, indices and batches in drawing order. RenderContext
 * moves local points to target pixels, folds alpha and darkening into the vertex colours and
 * appends to the RenderList it refers to. Geometry with the same state joins the last batch, so a
 * batch must be opened before its triangles are added. A flat fill can instead get a batch that
 * also carries its outlines: beginOutlineFill first, then one contour for each part. Positive
 * brightness is drawn by repeating the geometry additively.
 */
#include "platform/display/RenderList.h"

#include <algorithm>
#include <cmath>

namespace pf {

// These arrays refer to each other by position, so they have to be emptied together.
void RenderList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    outlines_.clear();
    contours_.clear();
    outlinePoints_.clear();
}

int RenderList::beginGeometry(TextureSource* texture, BlendMode blend, bool opaque) {
    // An outline batch is never joined, even if all else matches: its triangles must draw just
    // what its outlines describe.
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend ||
        batches_.back().opaque != opaque || batches_.back().outline >= 0) {
        Batch b;
        b.texture = texture;
        b.blend = blend;
        b.opaque = opaque;
        b.firstIndex = static_cast<int>(indices_.size());
        batches_.push_back(b);
    }
    // This is the index the caller's next vertex will get; callers add it to their own local
    // indices.
    return static_cast<int>(vertices_.size());
}

void RenderList::addTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
    // The triangle counts towards the last batch, so one must be open already.
    batches_.back().indexCount += 3;
}

void RenderList::beginOutlineFill(Rgba8 color) {
    Batch b;
    b.firstIndex = static_cast<int>(indices_.size());
    // Read before the push below, so it is the index the new fill will have. The fill starts with
    // no contours and beginContour counts them up.
    b.outline = static_cast<int>(outlines_.size());
    batches_.push_back(b);
    outlines_.push_back(OutlineFill{static_cast<int>(contours_.size()), 0, color});
}

void RenderList::beginContour() {
    contours_.push_back(Contour{static_cast<int>(outlinePoints_.size()), 0});
    ++outlines_.back().contourCount;
}

void RenderList::addOutlinePoint(const Point& p) {
    outlinePoints_.push_back(p);
    ++contours_.back().count;
}

namespace {
Vertex makeVertex(const Matrix& m, double x, double y, Rgba8 c, double u, double v) {
    Point p = m.apply(x, y);
    return Vertex{float(p.x), float(p.y), c.r, c.g, c.b, c.a, float(u), float(v)};
}

// Darkening is a multiply of the colour; brightening is drawn as a second, additive pass.
Rgb darken(Rgb color, double brightness) {
    if (brightness >= 0) return color;
    // Brightness -0.25 gives f = 0.75, which turns a channel of 0x80 into 0x60; -1 gives black.
    double f = 1 + brightness;
    auto ch = [&](int shift) { return static_cast<Rgb>(((color >> shift) & 0xFF) * f) << shift; };
    return ch(16) | ch(8) | ch(0);
}
} // namespace

void RenderContext::addQuad(const RenderState& s, TextureSource* texture, const Rectangle& r, double u0,
                            double v0, double u1, double v1, Rgb color, double alpha) {
    Rgba8 c = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    // At zero alpha normal blending would leave the target as it is, so the quad is dropped; other
    // blend modes are still drawn.
    if (c.a == 0 && s.blend == BlendMode::Normal) return;
    int first = list_.beginGeometry(texture, s.blend);
    list_.addVertex(makeVertex(s.matrix, r.x, r.y, c, u0, v0));
    list_.addVertex(makeVertex(s.matrix, r.right(), r.y, c, u1, v0));
    list_.addVertex(makeVertex(s.matrix, r.right(), r.bottom(), c, u1, v1));
    list_.addVertex(makeVertex(s.matrix, r.x, r.bottom(), c, u0, v1));
    // Both triangles share the diagonal from the first corner to the third.
    list_.addTriangle(first, first + 1, first + 2);
    list_.addTriangle(first, first + 2, first + 3);
    if (s.brightness > 0) addBrightnessPass(s, first, 4, nullptr, texture);
}

void RenderContext::addTriangles(const RenderState& s, const std::vector<Point>& points,
                                 const std::vector<int>& indices, Rgb color, double alpha) {
    if (indices.empty()) return;
    Rgba8 c = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    if (c.a == 0 && s.blend == BlendMode::Normal) return;
    // The opaque mark needs full alpha and normal blending together, as anything less depends on
    // the pixels underneath.
    int first = list_.beginGeometry(nullptr, s.blend, c.a == 255 && s.blend == BlendMode::Normal);
    for (const Point& p : points)
        list_.addVertex(makeVertex(s.matrix, p.x, p.y, c, 0, 0));
    // Indices count from the start of `points`, hence the added base. An incomplete triple at the
    // end is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        list_.addTriangle(first + indices[i], first + indices[i + 1], first + indices[i + 2]);
    if (s.brightness > 0) addBrightnessPass(s, first, int(points.size()), &indices, nullptr);
}

void RenderContext::addShadedTriangles(const RenderState& s, const std::vector<Point>& points,
                                       const std::vector<int>& indices, const std::vector<Rgb>& colors,
                                       int pointsPerColor, double alpha) {
    if (indices.empty() || colors.empty() || pointsPerColor <= 0) return;
    // Every colour gets the same alpha, so the first one settles both the early exit and the
    // opaque mark.
    const Rgba8 first = toRgba8(darken(colors.front(), s.brightness), alpha * s.alpha);
    if (first.a == 0 && s.blend == BlendMode::Normal) return;
    const int start = list_.beginGeometry(nullptr, s.blend, first.a == 255 && s.blend == BlendMode::Normal);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // With 4 points per colour, points 0 to 3 take colour 0 and point 9 takes colour 2. Points
        // beyond the last colour's share keep the last colour.
        const std::size_t c = std::min(colors.size() - 1, k / static_cast<std::size_t>(pointsPerColor));
        const Rgba8 colour = toRgba8(darken(colors[c], s.brightness), alpha * s.alpha);
        list_.addVertex(makeVertex(s.matrix, points[k].x, points[k].y, colour, 0, 0));
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        list_.addTriangle(start + indices[i], start + indices[i + 1], start + indices[i + 2]);
    if (s.brightness > 0) addBrightnessPass(s, start, int(points.size()), &indices, nullptr);
}

void RenderContext::addEdgeFeather(const RenderState& s, const Point* outline, size_t n, Rgb color,
                                   double alpha) {
    if (n < 3) return;
    Rgba8 inner = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    if (inner.a == 0) return;
    // The rim fades, so it asks for a batch that is not opaque; after an opaque fill this starts a
    // new one.
    list_.beginGeometry(nullptr, s.blend);
    addRim(s, outline, n, inner);
}

namespace {

constexpr double RIM_WIDTH_PIXELS = 0.5;
// A mitre longer than this many rim widths (a corner sharper than about 30°) is cut short; the rim then
// falls a little short of the corner's very tip.
constexpr double MITRE_LIMIT = 4;

struct Normal {
    double x = 0, y = 0;
};

// The unit normal of a→b on the side given by `outside` (+1 or -1), or nothing for a point-long edge.
bool normalOf(const Point& a, const Point& b, double outside, Normal& n) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
    // The division below needs a real length. On false the normal is left untouched and the caller
    // falls back on another edge.
    if (len < 1e-9) return false;
    n = {outside * dy / len, -outside * dx / len};
    return true;
}

} // namespace

// Adds to whichever batch is open, so callers open theirs first: addEdgeFeather through
// beginGeometry, addOutlineContour through beginOutlineFill. All offsets are worked out after the
// transform, which keeps the rim's width in pixels the same at any scale.
void RenderContext::addRim(const RenderState& s, const Point* outline, size_t n, Rgba8 inner) {
    Rgba8 outer = inner;
    outer.a = 0;
    // Half the fill's alpha, rounded up: 255 gives 128, and 1 stays 1 instead of vanishing.
    inner.a = static_cast<std::uint8_t>((inner.a + 1) / 2);
    // Orientation in device space decides which side of each edge is outside.
    double area = 0;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = s.matrix.apply(outline[j]), b = s.matrix.apply(outline[i]);
        area += a.x * b.y - b.x * a.y;
    }
    const double outside = area > 0 ? -1 : 1;
    // Each corner's outer point lies on both neighbouring edges' offset lines (a mitre), so the rim's quads
    // share their ends and neither overlap nor leave wedges open at the corners.
    const int first = static_cast<int>(list_.vertices().size());
    Normal last;
    bool haveLast = false;
    // The first corner needs the normal of the edge leading into it, which is the closing edge.
    // Point-long edges are passed over backwards until a real one turns up; if there is none, no
    // rim is added.
    for (size_t k = n; k-- > 0 && !haveLast;)
        haveLast = normalOf(s.matrix.apply(outline[k]), s.matrix.apply(outline[(k + 1) % n]), outside, last);
    if (!haveLast) return;
    for (size_t i = 0; i < n; ++i) {
        const Point p = s.matrix.apply(outline[i]);
        Normal next;
        // A point-long edge borrows the normal before it; join is then 2 and the offset is that
        // normal itself.
        if (!normalOf(p, s.matrix.apply(outline[(i + 1) % n]), outside, next)) next = last;
        // One plus the cosine of the angle between the normals. Normals (1, 0) and (0, 1) give
        // join 1 and offset (1, 1), one rim width along each. Where the outline doubles back join
        // nears 0 and the division would explode, so the next edge's normal is used alone.
        const double join = 1 + last.x * next.x + last.y * next.y;
        double mx = next.x, my = next.y;
        if (join > 1e-6) {
            mx = (last.x + next.x) / join;
            my = (last.y + next.y) / join;
            const double len = std::sqrt(mx * mx + my * my);
            if (len > MITRE_LIMIT) {
                mx *= MITRE_LIMIT / len;
                my *= MITRE_LIMIT / len;
            }
        }
        last = next;
        list_.addVertex(Vertex{float(p.x), float(p.y), inner.r, inner.g, inner.b, inner.a, 0, 0});
        list_.addVertex(Vertex{float(p.x + RIM_WIDTH_PIXELS * mx), float(p.y + RIM_WIDTH_PIXELS * my),
                               outer.r, outer.g, outer.b, outer.a, 0, 0});
    }
    for (size_t i = 0; i < n; ++i) {
        // Each corner owns two vertices, the one on the outline and then its faded partner, hence
        // the step of two. The modulo closes the ring.
        const int a = first + 2 * static_cast<int>(i), b = first + 2 * static_cast<int>((i + 1) % n);
        list_.addTriangle(a, b, b + 1);
        list_.addTriangle(a, b + 1, a + 1);
    }
}

bool RenderContext::beginOutlineFill(const RenderState& s, Rgb color, double alpha) {
    if (s.brightness > 0 || s.blend != BlendMode::Normal) return false;
    // Kept for the contours that follow, which take no colour of their own. At zero alpha the
    // batch is still opened, but addOutlineContour adds nothing to it.
    outlineColor_ = toRgba8(darken(color, s.brightness), alpha * s.alpha);
    list_.beginOutlineFill(outlineColor_);
    return true;
}

void RenderContext::addOutlineContour(const RenderState& s, const std::vector<Point>& points,
                                      const std::vector<int>& indices, size_t outlineFrom) {
    // An outline needs three points to enclose anything; a circle, whose outline starts at 1,
    // needs four in all.
    if (outlineColor_.a == 0 || points.size() < outlineFrom + 3) return;
    list_.beginContour();
    // Points before outlineFrom, such as a circle's centre, stay out of the contour but are still
    // added as vertices for the triangles.
    for (size_t i = outlineFrom; i < points.size(); ++i)
        list_.addOutlinePoint(s.matrix.apply(points[i]));
    const Rgba8 c = outlineColor_;
    const int first = static_cast<int>(list_.vertices().size());
    for (const Point& p : points)
        list_.addVertex(makeVertex(s.matrix, p.x, p.y, c, 0, 0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        list_.addTriangle(first + indices[i], first + indices[i + 1], first + indices[i + 2]);
    addRim(s, points.data() + outlineFrom, points.size() - outlineFrom, c);
}

void RenderContext::addBrightnessPass(const RenderState& s, int first, int vertexCount,
                                      const std::vector<int>* indices, TextureSource* texture) {
    // The repeated pass adds the shape's own colour, weighted by brightness: 0.5 gives level 128,
    // so a vertex alpha of 255 becomes 128. Brightness above 1 counts as 1.
    const std::uint8_t level = static_cast<std::uint8_t>(std::min(1.0, s.brightness) * 255.0 + 0.5);
    int copy = list_.beginGeometry(texture, BlendMode::Add);
    for (int i = 0; i < vertexCount; ++i) {
        // A copy, not a reference: addVertex may move the array being read.
        Vertex v = list_.vertices()[first + i];
        v.a = static_cast<std::uint8_t>(v.a * level / 255);
        list_.addVertex(v);
    }
    // Without indices the geometry is a quad from addQuad, so its two triangles are repeated here.
    if (indices) {
        for (size_t i = 0; i + 2 < indices->size(); i += 3)
            list_.addTriangle(copy + (*indices)[i], copy + (*indices)[i + 1], copy + (*indices)[i + 2]);
    } else {
        list_.addTriangle(copy, copy + 1, copy + 2);
        list_.addTriangle(copy, copy + 2, copy + 3);
    }
}

} // namespace pf
