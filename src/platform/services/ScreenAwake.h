#pragma once

namespace pf {

// Keeps the screen from dimming while a round plays: a round is steered by the finger, but a player may
// watch it for a while without touching, and a phone would dim and lock meanwhile. The game holds it when
// a round starts and lets it go when the round ends; what holding means is the host's (the desktop's
// screen saver, a page's wake lock). None is installed in a run without a screen.
class ScreenAwake {
  public:
    virtual ~ScreenAwake() = default;
    virtual void hold() = 0;
    virtual void letGo() = 0;

    static void setCurrent(ScreenAwake* awake);
    static ScreenAwake* current();
};

} // namespace pf
