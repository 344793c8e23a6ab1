#pragma once
#include "spikes/drawers/ItemTile.h"

#include <memory>

// A background's tile in a level's item group: its picture in colour once it is the player's, in black and
// white with its price on a badge before.
class ThemeButton : public ItemTile {
  public:
    static constexpr double BACK_WIDTH = 350;
    static constexpr double BACK_HEIGHT = 132;
    static constexpr double PICTURE_WIDTH = 346;
    static constexpr double PICTURE_HEIGHT = 128;
    static constexpr double DOWN_PICTURE_SCALE = 0.95;
    static constexpr double BADGE_WIDTH = 104;
    static constexpr double BADGE_HEIGHT = 56;
    static constexpr double BADGE_ALPHA = 0.8;
    static constexpr double DOWN_BADGE_SCALE_X = 0.975;
    static constexpr double DOWN_BADGE_SCALE_Y = 0.9;
    static constexpr double COIN_SIZE = 48;
    static constexpr double COIN_SCALE = 0.5;
    static constexpr double DOWN_COIN_SCALE = 0.4375;
    static constexpr double COIN_RIGHT = 71;
    static constexpr double DOWN_COIN_RIGHT = 73;
    static constexpr double COST_SIZE = 36;
    static constexpr double DOWN_COST_SIZE = 31.5;
    static constexpr double COST_GAP = 5;
    static constexpr double COST_MARGIN = 6;
    static constexpr double EDGE_ROOM = 12;

    ThemeButton(unsigned level, unsigned id, unsigned cost, int state);

  private:
    std::unique_ptr<Look> build(bool down) override;
};
