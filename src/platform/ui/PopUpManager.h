#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"

#include <memory>
#include <vector>

namespace pf {

// The layer above everything: a stack of pop-ups, the last added on top. A modal pop-up lies over an
// overlay as large as the stage that takes every touch, so nothing beneath it is reached; a centred one is
// placed in the middle of the stage when it goes up.
//
// The stack itself changes at once (so isPopUp and topmost answer what was asked for), while the display
// tree follows at the next tween step, between events. A pop-up may thus remove itself, or others, from
// inside its own touch or tween handlers. Pop-ups are not owned and must live while they are pop-ups; one
// taken out of the layer by other means (removed, destroyed) is dropped from the stack.
//
// The manager touches only what it put in the layer itself: pop-ups of its stack and their overlays. A
// child that anyone else adds to the layer is neither removed nor reordered by it, and stays above the
// pop-ups.
class PopUpManager {
  public:
    PopUpManager();
    ~PopUpManager();
    PopUpManager(const PopUpManager&) = delete;
    PopUpManager& operator=(const PopUpManager&) = delete;

    // The engine's pop-up layer.
    static PopUpManager& main();

    // The layer is put on `root` (the stage) and kept its topmost child whenever the stack changes.
    void setRoot(Sprite* root);
    Sprite& layer() { return layer_; }
    // The overlay beneath modal pop-ups: clear by default (it only traps touches).
    void setOverlay(Rgb color, double alpha);

    void addPopUp(DisplayObject* popUp, bool modal = true, bool centered = true);
    void removePopUp(DisplayObject* popUp);
    bool isPopUp(const DisplayObject* popUp);
    bool isModal(const DisplayObject* popUp);
    DisplayObject* topmost();
    // Takes the topmost pop-up off (what Escape does) and answers it, or nullptr when there is none.
    DisplayObject* removeTopmost();
    int count();
    void centerPopUp(DisplayObject* popUp);
    // Brings the display tree in line with the stack now; for set-up code and tests.
    void flush();

  private:
    struct Entry {
        DisplayObject* popUp;
        std::unique_ptr<Quad> overlay;
        bool centered;
        bool attached = false; // put in the layer by us
        bool placed = false;   // centred, when it asks for that, since it was last added
    };
    void schedule();
    void prune();
    void stageSize(double& w, double& h) const;
    std::vector<Entry>::iterator find(const DisplayObject* popUp);

    Sprite layer_;
    Sprite* root_ = nullptr;
    std::vector<Entry> stack_;
    std::vector<std::unique_ptr<Quad>> retired_;
    // Pop-ups taken off the stack that we had put in the layer: they leave the tree at the next flush.
    std::vector<DisplayObject*> leaving_;
    Rgb overlayColor_ = 0x000000;
    double overlayAlpha_ = 0;
    Tweens::Id flushCall_ = 0;
};

} // namespace pf
