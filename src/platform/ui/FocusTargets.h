#pragma once
#include "platform/display/Geometry.h"

#include <vector>

namespace pf {

class Button;
class Stage;

// The buttons a key can reach: those a tap at their centre would press now. Asking the stage's own hit
// test keeps the choice to the topmost screen or layer (a modal pop-up's overlay, an open drawer or a
// screen in front covers whatever lies beneath) without each layer having to say what it shows.
class FocusTargets {
  public:
    struct Target {
        Button* button = nullptr;
        // The button's hit box on the stage; a key's press lands on its centre.
        Rectangle bounds;
        Point centre() const { return {bounds.x + bounds.width / 2, bounds.y + bounds.height / 2}; }
    };

    // Every enabled button under `stage` whose centre lies in `visible` (stage points) and is not covered
    // there, in tree order. `out` is cleared first and reused, so a frame that asks again allocates nothing.
    static void collect(Stage& stage, const Rectangle& visible, std::vector<Target>& out);
    // Whether `button` would still take a tap at its centre; its bounds go to `bounds` when it would.
    static bool isReachable(Stage& stage, const Rectangle& visible, Button& button, Rectangle& bounds);
};

} // namespace pf
