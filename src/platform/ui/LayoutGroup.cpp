/*
 * Runs a layout over a group's children and remembers the child list it ran on. The setters lay
 * out at once through relayout(), while drawing and hit testing go through validate(), which
 * compares the remembered list with the current one and does nothing when they match. A child that
 * only changed size leaves the lists equal, so relayout() must be called for it.
 */
#include "platform/ui/LayoutGroup.h"

namespace pf {

LayoutGroup::~LayoutGroup() = default;

void LayoutGroup::setSize(double width, double height) {
    const bool changed = !hasSize_ || width != width_ || height != height_;
    width_ = width;
    height_ = height;
    hasSize_ = true;
    if (changed) relayout();
}

void LayoutGroup::setLayout(std::unique_ptr<Layout> layout) {
    layout_ = std::move(layout);
    relayout();
}

void LayoutGroup::relayout() {
    for (DisplayObject* c : children())
        if (auto* g = dynamic_cast<LayoutGroup*>(c)) g->validate();
    if (layout_) layout_->layout(*this, width_, height_);
    // Kept only when it differs, so a settled group allocates nothing per frame.
    if (laidOut_ != children()) laidOut_ = children();
}

bool LayoutGroup::validate() {
    bool nestedChanged = false;
    for (DisplayObject* c : children())
        if (auto* g = dynamic_cast<LayoutGroup*>(c)) nestedChanged = g->validate() || nestedChanged;
    if (!nestedChanged && laidOut_ == children()) return false;
    if (layout_) layout_->layout(*this, width_, height_);
    if (laidOut_ != children()) laidOut_ = children();
    return true;
}

Rectangle LayoutGroup::getBounds(const DisplayObject* target) const {
    if (!hasSize_) return Sprite::getBounds(target);
    const Rectangle box{0, 0, width_, height_};
    return target == this ? box : transformationMatrixTo(target).applyToRect(box);
}

DisplayObject* LayoutGroup::hitTest(const Point& local) {
    validate();
    return Sprite::hitTest(local);
}

void LayoutGroup::render(RenderContext& ctx, const RenderState& state) {
    validate();
    Sprite::render(ctx, state);
}

} // namespace pf
