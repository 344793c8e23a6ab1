#pragma once
#include "spikes/drawers/ItemTile.h"

#include <memory>

// A ball skin's tile, one of a pair on a line: the ball alone once it is the player's, with its price on
// a badge before.
class BallButton : public ItemTile {
  public:
    static constexpr double BACK_WIDTH = 174;
    static constexpr double BACK_HEIGHT = 83;
    static constexpr double BALL_SIZE = 78;
    static constexpr double DOWN_BALL_SIZE = 68.25;
    static constexpr double BALL_SHIFT = 16;
    static constexpr double DOWN_BALL_SHIFT = 14;
    static constexpr double LOCKED_ALPHA = 0.5;
    static constexpr double BADGE_WIDTH = 90;
    static constexpr double BADGE_HEIGHT = 32;
    static constexpr double BADGE_Y = 38;
    static constexpr double BADGE_ALPHA = 0.8;
    // Cheap balls have a shorter number: their badge is narrower.
    static constexpr unsigned SHORT_COST = 100;
    static constexpr double SHORT_BADGE_CUT = 20;
    static constexpr double BADGE_CUT = 5;
    static constexpr double DOWN_SCALE = 0.875;
    static constexpr double COIN_SIZE = 48;
    static constexpr double COIN_SCALE = 0.5;
    static constexpr double DOWN_COIN_SCALE = 0.4375;
    // The drawer shows its tiles at LevelDrawer::TILE_SCALE (0.92): at 33 the price is drawn about as large
    // as 30 points at full size, whose light strokes stay a pixel wide on a screen of about a pixel a point.
    static constexpr double COST_SIZE = 33;
    static constexpr double DOWN_COST_SIZE = COST_SIZE * 0.875;
    static constexpr double COST_GAP = 4;

    BallButton(unsigned level, unsigned id, unsigned cost, int state, bool right);

    bool isRight() const { return right_; }
    // The badge's width for this tile's cost.
    double getBadgeWidth() const;

  private:
    std::unique_ptr<Look> build(bool down) override;
    void addBadge(Look& look, double centerX, double scale);

    bool right_;
};
