#pragma once
#include "spikes/StageLayer.h"

// The first launch's hint over the menu: it points at the strip to start from, so it neither takes Back
// nor stands in the way of a key that starts a round.
class HintLayer : public StageLayer {
  public:
    bool takeBack() override { return false; }
    bool coversMenu() const override { return false; }
};
