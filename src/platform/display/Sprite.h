#pragma once
#include "platform/display/DisplayObject.h"

#include <vector>

namespace pf {

// A container. Children are drawn in order (the last on top) and hit-tested from the top down.
class Sprite : public DisplayObject {
  public:
    Sprite() = default;
    ~Sprite() override;

    DisplayObject* addChild(DisplayObject* child);
    DisplayObject* addChildAt(DisplayObject* child, int index);
    void removeChild(DisplayObject* child);
    void removeChildAt(int index);
    void removeChildren();
    DisplayObject* getChildAt(int index) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    int numChildren() const { return static_cast<int>(children_.size()); }
    bool contains(const DisplayObject* o) const;
    const std::vector<DisplayObject*>& children() const { return children_; }

    Rectangle getBounds(const DisplayObject* target) const override;
    Rectangle localBounds() const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(RenderContext& ctx, const RenderState& state) override;

    // Optional rectangle (local) that answers hit tests on its own, so empty parts of a button still respond.
    void setHitArea(const Rectangle& r) {
        hitArea_ = r;
        hasHitArea_ = true;
    }
    void clearHitArea() { hasHitArea_ = false; }

  private:
    friend class DisplayObject;
    // A child being destroyed leaves without events: its listeners may belong to parts already gone.
    void forgetChild(DisplayObject* child);
    std::vector<DisplayObject*> children_;
    Rectangle hitArea_;
    bool hasHitArea_ = false;
};

// Renders one object with the state derived from its parent's; shared by every container.
void renderChild(DisplayObject& child, RenderContext& ctx, const RenderState& parentState);

} // namespace pf
