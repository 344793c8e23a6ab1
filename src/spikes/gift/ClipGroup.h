#pragma once
#include "platform/display/Geometry.h"
#include "platform/display/RenderList.h"
#include "platform/display/Sprite.h"

#include <vector>

// A container whose drawing is cut to an outline made of convex pieces (in its own frame). The display
// engine has no clipping of its own, so the children's triangles are drawn into a private list and cut
// piece by piece before they reach the frame's list. Touches are not cut.
class ClipGroup : public pf::Sprite {
  public:
    // Each piece is a convex polygon; pieces may share edges but should not overlap.
    void setClipPieces(std::vector<std::vector<pf::Point>> pieces);
    const std::vector<std::vector<pf::Point>>& clipPieces() const { return pieces_; }

    void render(pf::RenderContext& ctx, const pf::RenderState& state) override;

  private:
    struct Piece {
        std::vector<pf::Point> points; // device pixels
        double winding = 1;            // the sign of its area: which side of an edge is inside
    };
    // Cuts one triangle to `piece` and appends what is left to `out`, in the batch's texture and blend.
    void clipTriangle(const pf::Vertex* corners, const Piece& piece, pf::RenderList& out,
                      const pf::Batch& batch);

    std::vector<std::vector<pf::Point>> pieces_;
    // Kept between frames so drawing a steady scene allocates nothing.
    pf::RenderList inner_;
    std::vector<Piece> devicePieces_;
    std::vector<pf::Vertex> polygon_, scratch_;
};
