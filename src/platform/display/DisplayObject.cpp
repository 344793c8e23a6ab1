/*
 * Holds a display node's placement and look, and derives the matrices that carry points and bounds
 * between frames. Setters for geometry mark the cached local matrix stale and raise the change
 * stamp; those for looks raise the stamp alone, and a value equal to the current one does neither.
 * Only the local matrix is cached: transformationMatrixTo() multiplies up the parent chain on each
 * call, and bounds, sizes and point conversions are built on it.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"

#include <cmath>
#include <numbers>

namespace pf {

DisplayObject::DisplayObject() = default;

// Tweens, touch processors and the parent refer to this node by plain pointer, so each is told to
// forget it before the memory goes.
DisplayObject::~DisplayObject() {
    Tweens::forgetTarget(this);
    TouchProcessor::forgetTargetEverywhere(this);
    if (parent_) parent_->forgetChild(this);
}

// Children need no marking, since their matrices are relative to this node and wider ones are
// composed on demand.
void DisplayObject::dirty() {
    matrixDirty_ = true;
    ++s_changeStamp;
}

void DisplayObject::setX(double v) {
    if (v != x_) {
        x_ = v;
        dirty();
    }
}
void DisplayObject::setY(double v) {
    if (v != y_) {
        y_ = v;
        dirty();
    }
}
void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}

void DisplayObject::setRotation(double r) {
    constexpr double pi = std::numbers::pi;
    // An infinite angle would turn into NaN in fmod, and NaN differs even from itself, so every
    // later call would count as a change.
    if (!std::isfinite(r)) r = 0;
    if (r < -pi || r > pi) {
        // fmod keeps the sign and leaves less than one turn, so one correction is enough: 3.5π
        // becomes 1.5π, then −0.5π.
        r = std::fmod(r, 2 * pi);
        if (r > pi) r -= 2 * pi;
        if (r < -pi) r += 2 * pi;
    }
    if (r != rotation_) {
        rotation_ = r;
        dirty();
    }
}

void DisplayObject::setScaleX(double v) {
    if (v != scaleX_) {
        scaleX_ = v;
        dirty();
    }
}
void DisplayObject::setScaleY(double v) {
    if (v != scaleY_) {
        scaleY_ = v;
        dirty();
    }
}
void DisplayObject::setScale(double v) {
    setScaleX(v);
    setScaleY(v);
}
void DisplayObject::setPivot(double x, double y) {
    setPivotX(x);
    setPivotY(y);
}
void DisplayObject::setPivotX(double v) {
    if (v != pivotX_) {
        pivotX_ = v;
        dirty();
    }
}
void DisplayObject::setPivotY(double v) {
    if (v != pivotY_) {
        pivotY_ = v;
        dirty();
    }
}
void DisplayObject::setAlpha(double v) {
    // Clamping comes before the comparison, so asking for 1.5 on an opaque object causes no
    // redraw.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    if (v != alpha_) {
        alpha_ = v;
        changed();
    }
}
void DisplayObject::setVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        changed();
    }
}
void DisplayObject::setTouchable(bool v) {
    // Touchability alters nothing that is drawn, so the change stamp stays put.
    touchable_ = v;
}
void DisplayObject::setBrightness(double v) {
    if (v != brightness_) {
        brightness_ = v;
        changed();
    }
}
void DisplayObject::setBlendMode(BlendMode m) {
    if (m != blend_) {
        blend_ = m;
        changed();
    }
}

double DisplayObject::width() {
    // Without a parent the target is nullptr and just this node's own matrix applies, so the size
    // still includes its scale.
    return getBounds(parent_).width;
}
double DisplayObject::height() {
    return getBounds(parent_).height;
}

void DisplayObject::setWidth(double w) {
    // The scale is worked out from the unscaled size, not multiplied onto the old one: 50 wide
    // locally and 100 wanted gives 2. An empty object keeps its scale.
    double unscaled = localBounds().width;
    if (unscaled > 0) setScaleX(w / unscaled);
}

void DisplayObject::setHeight(double h) {
    double unscaled = localBounds().height;
    if (unscaled > 0) setScaleY(h / unscaled);
}

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (top->parent_)
        top = top->parent_;
    // Gives nullptr while the topmost ancestor is not a Stage, as in a detached subtree.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(top));
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (matrixDirty_) {
        // The rightmost factor acts first, so the pivot lands on (x, y). With pivot 10, scale 2, x
        // 100 and no rotation, local x 15 goes to 5, 10, then 110.
        matrix_ = Matrix::translation(x_, y_) * Matrix::rotation(rotation_) *
                  Matrix::scaling(scaleX_, scaleY_) * Matrix::translation(-pivotX_, -pivotY_);
        matrixDirty_ = false;
    }
    return matrix_;
}

Matrix DisplayObject::transformationMatrixTo(const DisplayObject* target) const {
    Matrix toRoot;
    for (const DisplayObject* o = this; o; o = o->parent_) {
        // The test precedes the multiplication, so the target's own matrix is left out; with
        // nullptr the root's matrix is included.
        if (o == target) return toRoot;
        toRoot = o->transformationMatrix() * toRoot;
    }
    if (!target) return toRoot;
    // The target is not an ancestor: go up to the top, then down into its frame by the inverse.
    // Both nodes must share a root for the result to mean anything.
    return target->transformationMatrixTo(nullptr).inverted() * toRoot;
}

Point DisplayObject::localToGlobal(const Point& p) const {
    return transformationMatrixTo(nullptr).apply(p);
}
Point DisplayObject::globalToLocal(const Point& p) const {
    return transformationMatrixTo(nullptr).inverted().apply(p);
}
Point DisplayObject::localTo(const DisplayObject* target, const Point& p) const {
    return transformationMatrixTo(target).apply(p);
}

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    if (target == this) return localBounds();
    return transformationMatrixTo(target).applyToRect(localBounds());
}

DisplayObject* DisplayObject::hitTest(const Point& local) {
    if (!visible_ || !touchable_) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

} // namespace pf
