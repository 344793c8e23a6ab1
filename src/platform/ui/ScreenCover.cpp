/*
 * Pushes out those edges of a rectangle that reach the stage's border, and fits a quad to the
 * result.
 */
#include "platform/ui/ScreenCover.h"

#include "platform/display/Quad.h"

namespace pf {

Rectangle ScreenCover::widen(const Rectangle& part, double stageWidth, double stageHeight) {
    // On a stage 768 wide, a part from 0 to 768 becomes -1536 to 2304, while a left edge at 300
    // stays.
    const double left = part.x <= 0 ? part.x - MARGIN : part.x;
    const double top = part.y <= 0 ? part.y - MARGIN : part.y;
    const double right = part.right() >= stageWidth ? part.right() + MARGIN : part.right();
    const double bottom = part.bottom() >= stageHeight ? part.bottom() + MARGIN : part.bottom();
    return {left, top, right - left, bottom - top};
}

void ScreenCover::cover(Quad& quad, const Rectangle& part, double stageWidth, double stageHeight) {
    const Rectangle r = widen(part, stageWidth, stageHeight);
    quad.setPosition(r.x, r.y);
    quad.setSize(r.width, r.height);
}

} // namespace pf
