#pragma once
#include "spikes/StageLayer.h"

class RewardedVideo;

// The overlays above everything the game shows: a video on screen, the game services' screens, the rating
// prompt. Back closes the one on top (a video as a skip, the prompt as "not now").
class OverlayLayer : public StageLayer {
  public:
    explicit OverlayLayer(RewardedVideo& video) : video_(video) {}
    bool takeBack() override;
    bool coversMenu() const override;

  private:
    RewardedVideo& video_;
};
