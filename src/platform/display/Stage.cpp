/*
 * Stores the root's logical size and background, calling markChanged() on every set, even of equal
 * values, and answers a missed hit test with itself.
 */
#include "platform/display/Stage.h"

namespace pf {

Stage::Stage(double width, double height, Rgb background)
    : width_(width), height_(height), background_(background) {}

void Stage::setStageSize(double w, double h) {
    width_ = w;
    height_ = h;
    markChanged();
}

void Stage::setBackgroundColor(Rgb c) {
    background_ = c;
    markChanged();
}

DisplayObject* Stage::hitTestStage(const Point& p) {
    if (DisplayObject* hit = hitTest(p)) return hit;
    return this;
}

} // namespace pf
