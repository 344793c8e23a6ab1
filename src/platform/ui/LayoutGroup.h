#pragma once
#include "platform/display/Sprite.h"
#include "platform/ui/Layout.h"

#include <memory>
#include <utility>
#include <vector>

namespace pf {

// A container whose children a layout places. It is laid out again at once when its size or layout
// changes or relayout() is called (a child changed size), and before it is drawn or hit-tested when its
// list of children changed. With a size of its own its bounds are that box; without, its children's.
class LayoutGroup : public Sprite {
  public:
    LayoutGroup() = default;
    ~LayoutGroup() override;

    void setSize(double width, double height);
    bool hasSize() const { return hasSize_; }
    double groupWidth() const { return width_; }
    double groupHeight() const { return height_; }

    void setLayout(std::unique_ptr<Layout> layout);
    template <class L, class... Args> L& emplaceLayout(Args&&... args) {
        auto owned = std::make_unique<L>(std::forward<Args>(args)...);
        L& ref = *owned;
        setLayout(std::move(owned));
        return ref;
    }
    Layout* layout() const { return layout_.get(); }

    void relayout();
    // Lays out if the children changed since the last pass, here or in a nested group (nested groups
    // first, so their sizes are settled); answers whether anything was laid out.
    bool validate();

    Rectangle getBounds(const DisplayObject* target) const override;
    DisplayObject* hitTest(const Point& local) override;
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    std::unique_ptr<Layout> layout_;
    double width_ = 0, height_ = 0;
    bool hasSize_ = false;
    std::vector<DisplayObject*> laidOut_;
};

} // namespace pf
