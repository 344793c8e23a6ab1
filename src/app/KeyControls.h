#pragma once
#include "platform/sdl/InputSink.h"

// What the keys (and the gamepad's buttons) do in the game: the arrows turn the figure, Start begins a
// round, Back closes what is on top, R watches the level's best round. In a round, Escape, P and the
// gamepad's Start hold it first (see PauseKeys); outside a round the arrows and Enter walk and press the
// buttons on top (see FocusKeys). While a round is watched, Start pauses it, the arrows step
// it and Back leaves it (the game controller decides).
class KeyControls {
  public:
    static void route(pf::Key key, bool down);
};
