#pragma once

// One layer of the stage as Back (Escape, a gamepad's B) and the start keys see it: whether it takes a Back
// press (closing the topmost thing it shows) and whether something of it lies over the menu, so that no key
// starts a round beneath it. StageLayerStack asks the layers from the top down.
class StageLayer {
  public:
    virtual ~StageLayer() = default;
    // Closes the topmost thing this layer shows; true when it did (one thing a press).
    virtual bool takeBack() = 0;
    // Something of this layer covers the main menu.
    virtual bool coversMenu() const = 0;
};
