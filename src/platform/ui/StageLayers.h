#pragma once
#include "platform/display/Sprite.h"

namespace pf {

class PopUpManager;

// The layers the stage keeps above the game's own screens and drawers, bottom to top: the hints (the first
// launch's hint, which the game puts up and takes away), the pop-ups (the pop-up manager's layer, where only
// the manager adds and removes) and the overlays (the video break, the rating prompt, the game services'
// screens), which each service that shows one puts up and takes away itself. A pop-up shows over the hint,
// as a message or the second-chance offer always has. Kept apart, no pop-up that leaves can take an overlay
// with it, and an overlay covers every pop-up, as a video or a system screen covers the game on a phone.
class StageLayers {
  public:
    explicit StageLayers(PopUpManager& popUps);
    ~StageLayers();
    StageLayers(const StageLayers&) = delete;
    StageLayers& operator=(const StageLayers&) = delete;

    // The engine's layers, over the engine's pop-up manager.
    static StageLayers& main();

    // Puts the layers on `stage`, above what it holds now; nullptr takes them off.
    void attach(Sprite* stage);
    Sprite& overlays() { return overlays_; }
    Sprite& hints() { return hints_; }

  private:
    PopUpManager& popUps_;
    Sprite hints_;
    Sprite popUpHost_;
    Sprite overlays_;
};

} // namespace pf
