#pragma once
#include "platform/ui/FocusTargets.h"

#include <vector>

namespace pf {

// Where a key moves the focus among the reachable buttons: the first in reading order (rows top to
// bottom, each left to right), or the nearest one in the pressed direction.
class FocusNavigation {
  public:
    enum class Direction { Left, Right, Up, Down };
    static constexpr int NONE = -1;

    // The index of the first target in reading order, NONE when there is none.
    static int first(const std::vector<FocusTargets::Target>& targets);
    // The index of the nearest target whose centre lies beyond `from`'s in `direction`, NONE when there is
    // none that way (the focus stays; it does not wrap around).
    static int next(const std::vector<FocusTargets::Target>& targets, int from, Direction direction);
};

} // namespace pf
