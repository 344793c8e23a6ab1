#pragma once
#include "spikes/StageLayer.h"

class GameDrawers;

// The side menu and the level drawer: Back closes the open one.
class DrawerLayer : public StageLayer {
  public:
    explicit DrawerLayer(GameDrawers& drawers) : drawers_(drawers) {}
    bool takeBack() override;
    bool coversMenu() const override;

  private:
    GameDrawers& drawers_;
};
