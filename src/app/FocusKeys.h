#pragma once
#include "platform/sdl/InputSink.h"

namespace pf {
class Engine;
class FocusRing;
} // namespace pf

// The keys that walk the buttons of whatever is on top (the menu, a drawer, the shop, the wheel, a
// message, the pause card): the arrows and the D-pad move the focus ring, Enter and a gamepad's A press the
// focused button. They walk only where no round is being played: in a round the arrows turn the figure, but
// a round held under the pause card or stopped under a message is walked too, so its buttons can be
// reached. A touch or a click hides the ring; until the next arrow, Enter and A do what they did before.
class FocusKeys {
  public:
    // Puts the ring over `engine`'s stage; detach() before the engine goes.
    static void attach(pf::Engine& engine);
    static void detach();
    // True when the key was taken by the ring.
    static bool take(pf::Key key, bool down);
    // Null until attached.
    static pf::FocusRing* ring();
};
