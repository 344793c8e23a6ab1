/*
 * Draws a ball tile according to its state, cost and side. ItemTile::setState calls build twice
 * for each new state, once for the resting look and once for the pressed one, and build adds the
 * price badge through addBadge unless the ball is unlocked.
 */
#include "spikes/drawers/BallButton.h"

#include "spikes/Resources.h"

#include <cmath>
#include <string>

BallButton::BallButton(unsigned level, unsigned id, unsigned cost, int state, bool right)
    : ItemTile(level, id, cost), right_(right) {
    // Called here and not in ItemTile's constructor, where the virtual build would not yet reach
    // this class.
    setState(state);
}

double BallButton::getBadgeWidth() const {
    return BADGE_WIDTH - (getCost() < SHORT_COST ? SHORT_BADGE_CUT : BADGE_CUT);
}

std::unique_ptr<Look> BallButton::build(bool down) {
    auto look = std::make_unique<Look>();
    look->addSizer(BACK_WIDTH, BACK_HEIGHT);
    // The ball leans towards the other tile of its pair, so a pair reads as one line.
    const double toward = right_ ? -1 : 1;
    const double size = down ? DOWN_BALL_SIZE : BALL_SIZE;
    // At rest a left tile's ball is centred at 87 + 16 = 103 and a right tile's at 87 - 16 = 71.
    const double centerX = BACK_WIDTH / 2 + toward * (down ? DOWN_BALL_SHIFT : BALL_SHIFT);
    const double x = centerX - size / 2, y = (BACK_HEIGHT - size) / 2;
    look->addImage("balls/" + std::to_string(getId()), x, y, size, size);
    if (getState() == STATE_UNLOCKED) return look;
    if (down) look->addImage("balls/locked", x, y, size, size).setAlpha(LOCKED_ALPHA);
    addBadge(*look, centerX, down ? DOWN_SCALE : 1);
    return look;
}

void BallButton::addBadge(Look& look, double centerX, double scale) {
    const double w = getBadgeWidth() * scale, h = BADGE_HEIGHT * scale;
    // A pressed badge is 28 high and starts at 38 + 2 = 40, so its middle stays at 54.
    const double top = BADGE_Y + (BADGE_HEIGHT - h) / 2;
    auto badge = std::make_unique<StretchImage>(Resources::getTexture(Resources::ATLAS, "locker"), w, h);
    badge->setPosition(centerX - w / 2, top);
    badge->setAlpha(BADGE_ALPHA);
    badge->setTouchable(false);
    look.own(std::move(badge));

    const double coin = COIN_SIZE * (scale == 1 ? COIN_SCALE : DOWN_COIN_SCALE);
    pf::TextField& cost = look.addText(std::to_string(getCost()), 0, top, w, h,
                                       scale == 1 ? COST_SIZE : DOWN_COST_SIZE, pf::HAlign::Left, false);
    cost.setAutoScale(false);
    const double textWidth = cost.textBounds().width;
    // The number's box shrinks to the number, so it never reaches past the tile.
    cost.setBoxSize(std::ceil(textWidth) + 1, h);
    // Coin, gap and number are centred as one: at rest, with a number 40 wide, 24 + 4 + 40 = 68
    // puts the coin 34 left of centerX.
    const double left = centerX - (coin + COST_GAP + textWidth) / 2;
    look.addImage("coin", left, top + (h - coin) / 2, coin, coin);
    cost.setX(left + coin + COST_GAP - cost.textBounds().x);
}
