#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/ui/FocusNavigation.h"
#include "platform/ui/FocusTargets.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace pf {

class Stage;
class TouchProcessor;

// The keyboard's and the gamepad's focus over the buttons of the topmost screen or layer, and the ring
// drawn around the focused one. The ring shows from the first key that moves the focus and goes at the
// next touch or click, so a player who never uses keys never sees it. A key's press is a tap at the
// button's centre, through the same touches a finger makes, so the button cannot tell the two apart.
//
// The focused button is held only as an address compared with the reachable ones, never followed: a
// button that went away between two keys is simply not found, and the focus starts again on the first
// button of what is on top.
class FocusRing : public Sprite {
  public:
    // The finger a key's press uses; far from the mouse (0) and the touch-screen fingers' slots.
    static constexpr long KEY_FINGER = 1L << 20;
    // Stage points between the button's hit box and the ring, and the width of its two bands.
    static constexpr double GAP = 4;
    static constexpr double BAND = 3;
    static constexpr Rgb OUTER_COLOR = 0x1B1B1B;
    static constexpr Rgb INNER_COLOR = 0xFFD23C;

    // `visibleArea` answers the part of the stage the screen shows now, in stage points; `keysWalk` whether
    // keys walk the buttons now (the ring goes the moment they do not).
    FocusRing(Stage& stage, TouchProcessor& touches, std::function<Rectangle()> visibleArea,
              std::function<bool()> keysWalk);
    ~FocusRing() override;
    FocusRing(const FocusRing&) = delete;
    FocusRing& operator=(const FocusRing&) = delete;

    bool isShown() const { return shown_; }
    // The first key shows the ring on the focused button, or on the first one in reading order when that
    // one is no longer reachable; later keys move it. False when no button can be reached.
    bool move(FocusNavigation::Direction direction);
    // Presses the focused button as a tap would. False when the ring is not shown or its button is gone
    // (the key is then free for what it did before the ring).
    bool press();
    // A touch or a click: the ring goes until the next key.
    void hide();
    // Once a frame while shown: the ring follows its button as it slides, and moves to the first button of
    // what came on top when its own is covered or gone.
    void follow();
    // The button the ring is on, while shown; only for comparing, it may be gone.
    const Button* focused() const { return shown_ ? focused_ : nullptr; }
    // Where the ring is drawn (its outer edge), in stage points.
    Rectangle ringBounds() const { return drawnAround_; }

  private:
    int refresh();
    void drawAround(const Rectangle& bounds);
    void keepOnTop();

    Stage& stage_;
    TouchProcessor& touches_;
    std::function<Rectangle()> visibleArea_;
    std::function<bool()> keysWalk_;
    std::vector<FocusTargets::Target> targets_;
    const Button* focused_ = nullptr;
    bool shown_ = false;
    Rectangle drawnAround_;
    // Top, bottom, left, right of the outer band, then of the inner one.
    std::array<std::unique_ptr<Quad>, 8> bands_;
    ListenerId frameListener_ = 0;
};

} // namespace pf
