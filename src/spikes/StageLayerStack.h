#pragma once
#include <vector>

class StageLayer;

// The stage's layers from the top down, each answering for itself (see StageLayer): Back closes the topmost
// thing of the first layer that takes it, and the menu is free when no layer covers it. A layer added here
// answers both questions, so neither can forget it.
class StageLayerStack {
  public:
    // Layers are added from the top down; they must outlive the stack.
    void addBelow(StageLayer& layer) { layers_.push_back(&layer); }
    // True when a layer took the press.
    bool back() const;
    bool anythingCoversMenu() const;

  private:
    std::vector<StageLayer*> layers_;
};
