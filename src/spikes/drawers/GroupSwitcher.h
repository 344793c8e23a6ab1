#pragma once
#include <functional>
#include <vector>

namespace pf {
class DisplayObject;
}
class ShopButton;

// One group of a drawer on show at a time. A switch makes the old group untouchable at once and fades it
// out, then hides it; the new one is visible and touchable at once and fades in. A switch asked for while
// earlier fades still run cuts them short where they are: the group last asked for always ends visible,
// opaque and touchable, every other group hidden.
class GroupSwitcher {
  public:
    static constexpr double FADE_TIME = 0.2;

    struct Group {
        pf::DisplayObject* group;
        // The group's coin row, whose plus sign plays while the group shows; null for none.
        ShopButton* coins;
    };

    ~GroupSwitcher();

    // The first group added is the one on show; every later one starts transparent, hidden, untouchable.
    void add(pf::DisplayObject* group, ShopButton* coins);
    // Shows `group` (one added before) and plays only its coin row's plus sign.
    void show(pf::DisplayObject* group);
    pf::DisplayObject* current() const { return current_; }

  private:
    void fadeOut(pf::DisplayObject* group);
    void fadeIn(pf::DisplayObject* group);

    std::vector<Group> groups_;
    pf::DisplayObject* current_ = nullptr;
};
