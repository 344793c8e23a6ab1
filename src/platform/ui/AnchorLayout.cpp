/*
 * Moves each anchored child of a group so that its bounds, measured in the group's frame, start at
 * the wanted edge; anchors sit in a list searched by child pointer, and a child without an entry
 * stays put.
 */
#include "platform/ui/AnchorLayout.h"

#include "platform/display/Sprite.h"

#include <algorithm>

namespace pf {

void AnchorLayout::setAnchors(const DisplayObject* child, const Anchors& anchors) {
    for (auto& [c, a] : anchors_)
        if (c == child) {
            a = anchors;
            return;
        }
    anchors_.emplace_back(child, anchors);
}

void AnchorLayout::clearAnchors(const DisplayObject* child) {
    std::erase_if(anchors_, [child](const auto& e) { return e.first == child; });
}

const Anchors* AnchorLayout::anchorsOf(const DisplayObject* child) const {
    for (const auto& [c, a] : anchors_)
        if (c == child) return &a;
    return nullptr;
}

namespace {

// The wanted near edge on one axis, or nothing when the child keeps its place.
std::optional<double> nearEdge(const std::optional<double>& nearDist, const std::optional<double>& farDist,
                               const std::optional<double>& centre, double groupExtent, double childExtent) {
    if (nearDist) return *nearDist;
    // In a group 200 wide, a child 50 wide starts at 140 with a far distance of 10, or at 80 with
    // a centre offset of 5.
    if (farDist) return groupExtent - *farDist - childExtent;
    if (centre) return (groupExtent - childExtent) / 2 + *centre;
    return std::nullopt;
}

} // namespace

void AnchorLayout::layout(Sprite& group, double width, double height) {
    for (DisplayObject* child : group.children()) {
        const Anchors* a = anchorsOf(child);
        if (!a) continue;
        const Rectangle b = child->getBounds(&group);
        // Shifts by the gap between wanted and present edge, since a pivot can part x() from the
        // bounds: x 30, bounds at 10, wanted 0 gives 20.
        if (auto x = nearEdge(a->left, a->right, a->centerX, width, b.width))
            child->setX(child->x() + *x - b.x);
        if (auto y = nearEdge(a->top, a->bottom, a->centerY, height, b.height))
            child->setY(child->y() + *y - b.y);
    }
}

} // namespace pf
