#pragma once
#include "platform/display/Geometry.h"

namespace pf {

class Quad;

// A screen of another shape than the stage's shows more than the stage: bands beside it (a screen wider
// than 3:4) or, in a resized window, beyond its top and bottom. A dimming or a touch trap that ends at the
// stage's edge leaves those parts bright and touchable. ScreenCover carries every edge of a part of the
// stage that lies on the stage's border on past it, far enough for any screen.
class ScreenCover {
  public:
    // Further than any screen shows beyond the stage: a screen almost four times as wide as high.
    static constexpr double MARGIN = 1536;

    // `part` of a stage `stageWidth` × `stageHeight`, its edges on the stage's border carried out by MARGIN.
    static Rectangle widen(const Rectangle& part, double stageWidth, double stageHeight);
    // Places and sizes `quad` over `widen(part, …)`.
    static void cover(Quad& quad, const Rectangle& part, double stageWidth, double stageHeight);
};

} // namespace pf
