/*
 * Places the visible children in one pass, keeping a running position that grows by each child's
 * extent plus the gap. When the group has no size across the list, an earlier pass finds the
 * largest child to align against.
 */
#include "platform/ui/ListLayout.h"

#include "platform/display/Sprite.h"

#include <algorithm>

namespace pf {

ListLayout::ListLayout(Direction direction, double gap) : direction_(direction), gap_(gap) {}

void ListLayout::layout(Sprite& group, double width, double height) {
    const bool vertical = direction_ == Direction::Vertical;
    // The cross extent children are aligned in: the group's own, else the widest child's.
    double cross =
        vertical ? width - padding_.left - padding_.right : height - padding_.top - padding_.bottom;
    if ((vertical ? width : height) <= 0) {
        cross = 0;
        for (DisplayObject* c : group.children()) {
            if (!c->visible()) continue;
            const Rectangle b = c->getBounds(&group);
            cross = std::max(cross, vertical ? b.width : b.height);
        }
    }
    const double crossStart = vertical ? padding_.left : padding_.top;
    double along = vertical ? padding_.top : padding_.left;
    for (DisplayObject* c : group.children()) {
        if (!c->visible()) continue;
        const Rectangle b = c->getBounds(&group);
        const double extent = vertical ? b.width : b.height;
        double at = crossStart;
        if (align_ == Align::Center) at += (cross - extent) / 2;
        if (align_ == Align::End) at += cross - extent;
        if (vertical) {
            // The child is shifted by the gap between where its bounds start and where they
            // should, so its origin need not be at its corner: at x 30 with bounds from 20, wanted
            // at 0, it goes to 10.
            c->setPosition(c->x() + at - b.x, c->y() + along - b.y);
            along += b.height + gap_;
        } else {
            c->setPosition(c->x() + along - b.x, c->y() + at - b.y);
            along += b.width + gap_;
        }
    }
}

} // namespace pf
