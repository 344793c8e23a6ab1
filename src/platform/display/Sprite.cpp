/*
 * Keeps an ordered list of children it does not own and passes drawing, bounds and hit tests down
 * to them. Later children are drawn over earlier ones, so hit tests search from the end. Changes
 * to the list keep each child's parent in step with it. Drawing goes through renderChild, which
 * merges the parent's state with the child's and calls the child's render; for a sprite that
 * repeats the walk one level down.
 */
#include "platform/display/Sprite.h"

#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"

#include <algorithm>

namespace pf {

Sprite::~Sprite() {
    // Children are owned elsewhere; they only forget us.
    for (DisplayObject* c : children_)
        c->setParent(nullptr);
    children_.clear();
}

DisplayObject* Sprite::addChild(DisplayObject* child) {
    return addChildAt(child, numChildren());
}

DisplayObject* Sprite::addChildAt(DisplayObject* child, int index) {
    if (!child || child == this) return child;
    const bool wasOnStage = child->stage() != nullptr;
    if (child->parent() == this) {
        setChildIndex(child, index);
        return child;
    }
    if (child->parent()) child->parent()->removeChild(child);
    // Clamped only after the child has left its old parent, since the event sent there can run
    // handlers that change this list.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    child->setParent(this);
    markChanged();
    if (!wasOnStage && stage()) child->dispatchEventWith(Event::ADDED_TO_STAGE);
    return child;
}

void Sprite::removeChild(DisplayObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    const bool wasOnStage = stage() != nullptr;
    children_.erase(it);
    child->setParent(nullptr);
    markChanged();
    // Sent last, when the child is already detached and the list is whole again, so a handler may
    // change the children.
    if (wasOnStage) child->dispatchEventWith(Event::REMOVED_FROM_STAGE);
}

// Detaches the child as removeChild does, but sends no event.
void Sprite::forgetChild(DisplayObject* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->setParent(nullptr);
    markChanged();
}

void Sprite::removeChildAt(int index) {
    if (index >= 0 && index < numChildren()) removeChild(children_[index]);
}

void Sprite::removeChildren() {
    // Looks at the list afresh each time, because handlers may change it; a child added meanwhile
    // is removed too.
    while (!children_.empty())
        removeChild(children_.back());
}

DisplayObject* Sprite::getChildAt(int index) const {
    return index >= 0 && index < numChildren() ? children_[index] : nullptr;
}

int Sprite::getChildIndex(const DisplayObject* child) const {
    auto it = std::find(children_.begin(), children_.end(), child);
    return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void Sprite::setChildIndex(DisplayObject* child, int index) {
    int old = getChildIndex(child);
    if (old < 0) return;
    children_.erase(children_.begin() + old);
    // The index is the final position, counted without the child: moving A to 1 in A, B, C gives
    // B, A, C. Too large an index means the end.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, child);
    markChanged();
}

bool Sprite::contains(const DisplayObject* o) const {
    // Climbs from the object through its parents, so a sprite contains itself and null is never
    // contained.
    for (; o; o = o->parent())
        if (o == this) return true;
    return false;
}

Rectangle Sprite::getBounds(const DisplayObject* target) const {
    Rectangle out;
    bool any = false;
    for (const DisplayObject* c : children_) {
        // Visibility is not checked here, so hidden children are measured too.
        Rectangle r = c->getBounds(target);
        if (!any) {
            out = r;
            any = true;
        } else {
            out = out.united(r);
        }
    }
    if (!any) {
        // A sprite without children still has a place: its origin in the target's space, with no
        // size.
        Point p = transformationMatrixTo(target).apply(0, 0);
        return {p.x, p.y, 0, 0};
    }
    return out;
}

Rectangle Sprite::localBounds() const {
    return getBounds(this);
}

DisplayObject* Sprite::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        DisplayObject* c = children_[i];
        if (!c->visible() || !c->touchable()) continue;
        // A child squeezed to nothing (a flip's midpoint) covers no point at all.
        if (c->transformationMatrix().determinant() == 0) continue;
        // The inverse takes the point from this sprite's space into the child's.
        Point childLocal = c->transformationMatrix().inverted().apply(local);
        if (DisplayObject* hit = c->hitTest(childLocal)) return hit;
    }
    // The hit area is tried only after every child has missed, so it never hides a child.
    if (hasHitArea_ && hitArea_.contains(local.x, local.y)) return this;
    return nullptr;
}

void Sprite::render(RenderContext& ctx, const RenderState& state) {
    for (DisplayObject* c : children_)
        renderChild(*c, ctx, state);
}

void renderChild(DisplayObject& child, RenderContext& ctx, const RenderState& parentState) {
    // Skipping here leaves out the whole subtree.
    if (!child.visible() || child.alpha() <= 0) return;
    RenderState s;
    s.matrix = parentState.matrix * child.transformationMatrix();
    s.alpha = parentState.alpha * child.alpha();
    s.brightness = parentState.brightness + child.brightness();
    // Normal means inherit, so a child cannot return to normal blending under a parent with
    // another mode. Alpha multiplies down the tree (0.5 within 0.5 gives 0.25), while brightness
    // adds up.
    s.blend = child.blendMode() == BlendMode::Normal ? parentState.blend : child.blendMode();
    child.render(ctx, s);
}

} // namespace pf
