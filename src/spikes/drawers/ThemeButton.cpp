/*
 * Draws a background's tile for its normal and pressed looks. An owned tile is just the picture; a
 * locked one adds a badge, a coin and the price, placed from the right edge inwards.
 */
#include "spikes/drawers/ThemeButton.h"

#include <algorithm>
#include <cmath>
#include <string>

ThemeButton::ThemeButton(unsigned level, unsigned id, unsigned cost, int state) : ItemTile(level, id, cost) {
    // The state is set in this body, where a virtual call already reaches this class's build;
    // during ItemTile's constructor it would not.
    setState(state);
}

std::unique_ptr<Look> ThemeButton::build(bool down) {
    const bool locked = getState() == STATE_LOCKED;
    auto look = std::make_unique<Look>();
    look->addSizer(BACK_WIDTH, BACK_HEIGHT);
    const double scale = down ? DOWN_PICTURE_SCALE : 1;
    const double pw = PICTURE_WIDTH * scale, ph = PICTURE_HEIGHT * scale;
    const std::string picture = (locked ? "levels/bw/" : "levels/") + std::to_string(getId());
    look->addImage(picture, (BACK_WIDTH - pw) / 2, (BACK_HEIGHT - ph) / 2, pw, ph);
    if (!locked) return look;

    const double bw = BADGE_WIDTH * (down ? DOWN_BADGE_SCALE_X : 1);
    const double bh = BADGE_HEIGHT * (down ? DOWN_BADGE_SCALE_Y : 1);
    look->addImage("lockerRight", BACK_WIDTH - bw, (BACK_HEIGHT - bh) / 2, bw, bh).setAlpha(BADGE_ALPHA);
    const double coin = COIN_SIZE * (down ? DOWN_COIN_SCALE : COIN_SCALE);
    // The field starts as wide as the tile so that the price can be measured; its final box
    // depends on the coin's place.
    pf::TextField& cost = look->addText(std::to_string(getCost()), 0, 0, BACK_WIDTH, BACK_HEIGHT,
                                        down ? DOWN_COST_SIZE : COST_SIZE, pf::HAlign::Left, false);
    cost.setAutoScale(false);
    const double textWidth = std::ceil(cost.textBounds().width);
    // A long price moves the coin left rather than running off the tile's edge. The tile reaches the
    // screen's edge: the price keeps EDGE_ROOM more clear of it than the tab's own margin.
    const double coinX = std::min(BACK_WIDTH - EDGE_ROOM - (down ? DOWN_COIN_RIGHT : COIN_RIGHT),
                                  BACK_WIDTH - EDGE_ROOM - COST_MARGIN - textWidth - COST_GAP - coin);
    // In the normal look the coin is 24 wide and stands at 267 at most. A price 60 wide moves it
    // to 243, so the text runs from 272 to 332, 18 short of the edge.
    look->addImage("coin", coinX, (BACK_HEIGHT - coin) / 2, coin, coin);
    const double costX = coinX + coin + COST_GAP;
    cost.setBoxSize(BACK_WIDTH - costX, BACK_HEIGHT);
    cost.setX(costX);
    return look;
}
