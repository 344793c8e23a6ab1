#pragma once
#include "platform/ui/Layout.h"

#include <optional>
#include <utility>
#include <vector>

namespace pf {

class DisplayObject;

// Where a child sits relative to its group's box: distances from the group's edges, or an offset from its
// centre line. On each axis the first given of (left, right, centre) or (top, bottom, centre) counts; an
// axis with none keeps the child's own position. Children are placed by their bounds, so pivots, scale and
// turns are taken into account.
struct Anchors {
    std::optional<double> left = std::nullopt, right = std::nullopt, centerX = std::nullopt;
    std::optional<double> top = std::nullopt, bottom = std::nullopt, centerY = std::nullopt;
};

class AnchorLayout : public Layout {
  public:
    void setAnchors(const DisplayObject* child, const Anchors& anchors);
    void clearAnchors(const DisplayObject* child);
    const Anchors* anchorsOf(const DisplayObject* child) const;

    void layout(Sprite& group, double width, double height) override;

  private:
    // Looked up by the group's present children only, so an entry of a child that left is never followed.
    std::vector<std::pair<const DisplayObject*, Anchors>> anchors_;
};

} // namespace pf
