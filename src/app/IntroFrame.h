#pragma once

namespace pf {
class Engine;
}

// The one frame start-up shows before anything else is loaded: the start image over the stage and, on a
// screen of another shape, its edges carried out around it as the loading screen and the game's
// backgrounds carry theirs, so that the first frame does not show black where the next ones do not.
class IntroFrame {
  public:
    // Reads the start image and draws the frame on `engine`, leaving it to be presented; false (nothing
    // drawn) without a start image. The stage is left as it was.
    static bool draw(pf::Engine& engine);
};
