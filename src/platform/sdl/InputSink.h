#pragma once

namespace pf {

// Replay: watch the best round kept for the level (R). Pause: P. PadStart: a gamepad's Start, which pauses
// a round and begins one from the menu. Up and Down move the focus between buttons, as Left and Right do
// outside a round. Confirm: Enter or a gamepad's A, which presses the focused button and otherwise does
// what Start does.
enum class Key { Left, Right, Start, Back, ToggleFullscreen, Replay, Pause, PadStart, Up, Down, Confirm };

// What the event pump reports. Positions are in drawable pixels; finger 0 is the mouse.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void touchBegan(long id, double px, double py) = 0;
    virtual void touchMoved(long id, double px, double py) = 0;
    virtual void touchEnded(long id, double px, double py) = 0;
    // The mouse moved with no button held: no touch, but the player has taken the mouse.
    virtual void mouseMoved() = 0;
    virtual void key(Key key, bool down) = 0;
    // The gamepad's left stick, −1 (full left) .. 1 (full right).
    virtual void axis(double value) = 0;
    // A gamepad in use was pulled out.
    virtual void gamepadRemoved() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual void resized() = 0;
    virtual void texturesLost() = 0;
    virtual void quit() = 0;
};

} // namespace pf
