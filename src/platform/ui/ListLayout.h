#pragma once
#include "platform/ui/Layout.h"

namespace pf {

// Children one after another, down (Vertical) or across (Horizontal), `gap` apart, inside the padding.
// Hidden children take no place. Across the list's direction each child is aligned to the start, the
// centre or the end of the group's box (of the widest child where the group has no size).
class ListLayout : public Layout {
  public:
    enum class Direction { Vertical, Horizontal };
    enum class Align { Start, Center, End };
    struct Padding {
        double top = 0, right = 0, bottom = 0, left = 0;
    };

    explicit ListLayout(Direction direction = Direction::Vertical, double gap = 0);

    void setDirection(Direction d) { direction_ = d; }
    void setGap(double gap) { gap_ = gap; }
    void setPadding(const Padding& p) { padding_ = p; }
    void setAlign(Align a) { align_ = a; }
    double gap() const { return gap_; }

    void layout(Sprite& group, double width, double height) override;

  private:
    Direction direction_;
    double gap_;
    Padding padding_;
    Align align_ = Align::Start;
};

} // namespace pf
