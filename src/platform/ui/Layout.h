#pragma once

namespace pf {

class Sprite;

// Places the children of a layout group. `width` and `height` are the group's own size, or 0 on an axis
// where the group has none and takes its size from its children.
class Layout {
  public:
    virtual ~Layout() = default;
    virtual void layout(Sprite& group, double width, double height) = 0;
};

} // namespace pf
