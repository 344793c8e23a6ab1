/*
 * Draws its children cut to a set of polygons. With pieces set, render collects the children's
 * triangles in inner_, transforms the pieces, and has clipTriangle cut each triangle against each
 * piece into the real list. The pieces must be convex, and where two overlap the children are
 * drawn twice. The working buffers are members refilled on each use, so their contents mean
 * nothing between calls.
 */
#include "spikes/gift/ClipGroup.h"

#include <cmath>

namespace {

// Cross product whose sign tells the side of the line a→b: for (0,0)→(10,0), the point (3,2) gives
// 20 and (3,-2) gives -20.
double side(const pf::Point& a, const pf::Point& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Colour and texture coordinates are blended along with the position, so a cut does not shift the
// picture or its shading.
pf::Vertex mix(const pf::Vertex& p, const pf::Vertex& q, double t) {
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    auto channel = [&](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(lerp(a, b)));
    };
    return pf::Vertex{float(lerp(p.x, q.x)), float(lerp(p.y, q.y)), channel(p.r, q.r),
                      channel(p.g, q.g),     channel(p.b, q.b),     channel(p.a, q.a),
                      float(lerp(p.u, q.u)), float(lerp(p.v, q.v))};
}

} // namespace

void ClipGroup::setClipPieces(std::vector<std::vector<pf::Point>> pieces) {
    pieces_ = std::move(pieces);
    markChanged();
}

void ClipGroup::render(pf::RenderContext& ctx, const pf::RenderState& state) {
    if (pieces_.empty()) {
        Sprite::render(ctx, state);
        return;
    }
    inner_.clear();
    pf::RenderContext innerCtx(inner_);
    Sprite::render(innerCtx, state);

    // The children were rendered with this same state, so the pieces go through its matrix to be
    // compared in one space.
    devicePieces_.resize(pieces_.size());
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = devicePieces_[i];
        piece.points.clear();
        for (const pf::Point& p : pieces_[i])
            piece.points.push_back(state.matrix.apply(p));
        // The sum is twice the signed area. It is taken after the transform because a mirroring
        // matrix reverses the order of the points.
        double area = 0;
        for (size_t j = 0, k = piece.points.size() - 1; j < piece.points.size(); k = j++)
            area += piece.points[k].x * piece.points[j].y - piece.points[j].x * piece.points[k].y;
        piece.winding = area < 0 ? -1 : 1;
    }

    const auto& vertices = inner_.vertices();
    const auto& indices = inner_.indices();
    for (const pf::Batch& batch : inner_.batches()) {
        const int end = batch.firstIndex + batch.indexCount;
        for (int i = batch.firstIndex; i + 2 < end; i += 3) {
            const pf::Vertex corners[3] = {vertices[indices[i]], vertices[indices[i + 1]],
                                           vertices[indices[i + 2]]};
            for (const Piece& piece : devicePieces_)
                clipTriangle(corners, piece, ctx.list(), batch);
        }
    }
}

void ClipGroup::clipTriangle(const pf::Vertex* corners, const Piece& piece, pf::RenderList& out,
                             const pf::Batch& batch) {
    polygon_.assign(corners, corners + 3);
    const size_t n = piece.points.size();
    for (size_t e = 0; e < n && !polygon_.empty(); ++e) {
        const pf::Point& a = piece.points[e];
        const pf::Point& b = piece.points[(e + 1) % n];
        scratch_.clear();
        for (size_t i = 0; i < polygon_.size(); ++i) {
            const pf::Vertex& p = polygon_[i];
            const pf::Vertex& q = polygon_[(i + 1) % polygon_.size()];
            // The winding factor makes inside non-negative for either point order. Distances of 3
            // and -1 put the crossing at 3 / 4 of the edge; since the signs differ, the divisor
            // cannot be zero.
            const double sp = piece.winding * side(a, b, p.x, p.y);
            const double sq = piece.winding * side(a, b, q.x, q.y);
            if (sp >= 0) scratch_.push_back(p);
            // The edge p→q crosses the piece's edge: keep the crossing point.
            if ((sp >= 0) != (sq >= 0)) scratch_.push_back(mix(p, q, sp / (sp - sq)));
        }
        polygon_.swap(scratch_);
    }
    if (polygon_.size() < 3) return;
    const int first = out.beginGeometry(batch.texture, batch.blend, batch.opaque);
    for (const pf::Vertex& v : polygon_)
        out.addVertex(v);
    // A triangle cut by a convex piece stays convex, so a fan from its first corner fills it: five
    // corners give 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < polygon_.size(); ++i)
        out.addTriangle(first, first + static_cast<int>(i), first + static_cast<int>(i + 1));
}
