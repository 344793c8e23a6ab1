#pragma once
#include "platform/display/Color.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Geometry.h"

#include <cstdint>
#include <string>

namespace pf {

class Sprite;
class Stage;
class RenderContext;
struct RenderState;

// A node of the display tree. Its local transform is T(x, y)·R(rotation)·S(scale)·T(−pivot), recomputed only
// when a property changed. The tree holds non-owning pointers; a node detaches itself from its parent when
// destroyed, and its tweens are dropped with it.
class DisplayObject : public EventDispatcher {
  public:
    DisplayObject();
    ~DisplayObject() override;

    double x() const { return x_; }
    double y() const { return y_; }
    double rotation() const { return rotation_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double pivotX() const { return pivotX_; }
    double pivotY() const { return pivotY_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool touchable() const { return touchable_; }
    double brightness() const { return brightness_; }
    BlendMode blendMode() const { return blend_; }
    const std::string& name() const { return name_; }

    void setX(double v);
    void setY(double v);
    void setPosition(double x, double y);
    // Kept within −π..π by whole turns.
    void setRotation(double radians);
    void setScaleX(double v);
    void setScaleY(double v);
    void setScale(double v);
    void setPivot(double x, double y);
    void setPivotX(double v);
    void setPivotY(double v);
    void setAlpha(double v);
    void setVisible(bool v);
    void setTouchable(bool v);
    // −1 (black) .. 0 (as drawn) .. 1 (much brighter).
    void setBrightness(double v);
    void setBlendMode(BlendMode m);
    void setName(std::string n) { name_ = std::move(n); }

    // Size in the parent's frame (the bounds' size); setting it changes the scale.
    double width();
    double height();
    void setWidth(double w);
    void setHeight(double h);

    Sprite* parent() const { return parent_; }
    Stage* stage() const;
    void removeFromParent();

    const Matrix& transformationMatrix() const;
    // Maps this object's local frame into `target`'s (nullptr: the root's).
    Matrix transformationMatrixTo(const DisplayObject* target) const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    Point localTo(const DisplayObject* target, const Point& p) const;

    // Bounds in `target`'s frame (nullptr: the root's; this: the local bounds).
    virtual Rectangle getBounds(const DisplayObject* target) const;
    // The local rectangle the object covers, before transform; containers answer their children's union.
    virtual Rectangle localBounds() const { return {}; }

    // The topmost object under the local point that takes touches, or nullptr.
    virtual DisplayObject* hitTest(const Point& local);

    virtual void render(RenderContext& ctx, const RenderState& state) = 0;

    // Rises on every visible change anywhere in the tree; the frame loop draws only when it moved.
    static std::uint64_t changeStamp() { return s_changeStamp; }
    static void markChanged() { ++s_changeStamp; }

  protected:
    EventDispatcher* bubbleParent() const override;
    void changed() { ++s_changeStamp; }

  private:
    friend class Sprite;
    void setParent(Sprite* p) { parent_ = p; }
    void dirty();

    double x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, pivotX_ = 0, pivotY_ = 0, alpha_ = 1;
    double brightness_ = 0;
    bool visible_ = true, touchable_ = true;
    BlendMode blend_ = BlendMode::Normal;
    std::string name_;
    Sprite* parent_ = nullptr;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = true;
    // Per thread: display lists are made, changed and drawn on one thread, and a thread that plays
    // rounds unseen beside the game's (a server's checks) must not race it.
    static inline thread_local std::uint64_t s_changeStamp = 1;
};

} // namespace pf
