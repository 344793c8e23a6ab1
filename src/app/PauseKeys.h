#pragma once
#include "platform/sdl/InputSink.h"

// The keys that hold a running round and let it go: Escape (and a gamepad's B), P and a gamepad's Start
// hold it; pressed again while the pause card shows, they start the count-in. Escape pressed anywhere
// else still closes what is on top (see KeyControls), and the gamepad's Start still begins a round.
class PauseKeys {
  public:
    // True when the key was taken for the pause.
    static bool take(pf::Key key, bool down);
};
