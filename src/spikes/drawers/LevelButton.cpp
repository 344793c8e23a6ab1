/*
 * Draws a level's row in one of three states and swaps its looks when the state changes. setState
 * picks the builder, hands the results to the button and then adjusts touch and opacity. Each look
 * begins with a sizer of the full row, so smaller pressed text does not go with a smaller row.
 */
#include "spikes/drawers/LevelButton.h"

#include "spikes/Messages.h"
#include "spikes/Resources.h"

#include <string>

LevelButton::LevelButton(unsigned id, unsigned cost, int state)
    : id_(id), cost_(cost), label_(std::string(Messages::LEVEL_TITLE_) + std::to_string(id)) {
    // state_ starts at -1, so this first call gets past the equality check and builds the looks.
    setState(state);
}

LevelButton::~LevelButton() {
    // The button must drop the looks before they are destroyed along with this class's members.
    setUpSkin(nullptr);
    setDownSkin(nullptr);
}

void LevelButton::setState(int state) {
    if (state == state_) return;
    state_ = state;
    std::unique_ptr<Look> up, down;
    if (state == STATE_UNLOCKED) {
        up = buildUnlocked(1);
        down = buildUnlocked(DOWN_SCALE);
    } else if (state == STATE_AVAILABLE) {
        up = buildAvailable(false);
        down = buildAvailable(true);
    } else {
        // down stays null: a locked row is untouchable, so it needs no pressed look.
        up = buildLocked();
    }
    setUpSkin(up.get());
    setDownSkin(down.get());
    // Assigning frees the previous looks, so it has to follow the skin calls above.
    up_ = std::move(up);
    down_ = std::move(down);
    const bool locked = state == STATE_LOCKED;
    setTouchable(!locked);
    setAlpha(locked ? LOCKED_ALPHA : 1);
}

std::unique_ptr<Look> LevelButton::buildUnlocked(double scale) {
    auto look = std::make_unique<Look>();
    look->addSizer(BACK_WIDTH, BACK_HEIGHT);
    look->addText(Resources::getText(label_), SIDE, 0, BACK_WIDTH - 2 * SIDE, BACK_HEIGHT,
                  UNLOCKED_TEXT_SIZE * scale);
    return look;
}

std::unique_ptr<Look> LevelButton::buildAvailable(bool down) {
    const double scale = down ? DOWN_SCALE : 1;
    const double drop = down ? DOWN_DROP : 0;
    const double nameHeight = down ? DOWN_NAME_HEIGHT : BACK_HEIGHT;
    auto look = std::make_unique<Look>();
    look->addSizer(BACK_WIDTH, BACK_HEIGHT);
    // The pressed name box is 90 high and starts at 5 + 3 = 8, so its middle lies at 53, 3 below
    // the resting one.
    look->addText(Resources::getText(label_), SIDE, (BACK_HEIGHT - nameHeight) / 2 + drop, NAME_WIDTH,
                  nameHeight, LOCKED_TEXT_SIZE * scale);
    // The price is laid out from the right edge: coin, gap, number.
    const double right = BACK_WIDTH - (down ? DOWN_COST_RIGHT : SIDE);
    // The box begins where the name's ends, at 205 in both looks: at rest it is 325 - 25 - 180 =
    // 120 wide, pressed 312 - 205 = 107.
    const double box = right - SIDE - NAME_WIDTH;
    pf::TextField& cost = look->addText(std::to_string(cost_), right - box, drop, box, BACK_HEIGHT,
                                        COST_SIZE * scale, pf::HAlign::Right, false);
    cost.setAutoScale(false);
    const double coinSize = COIN_SIZE * scale;
    const pf::Rectangle text = cost.textBounds();
    // At rest, a number 60 wide puts the coin at 325 - 60 - 6 - 34 = 225.
    const double coinX = right - text.width - COIN_GAP * scale - coinSize;
    look->addImage("coin", coinX, (BACK_HEIGHT - coinSize) / 2 + drop, coinSize, coinSize);
    return look;
}

std::unique_ptr<Look> LevelButton::buildLocked() {
    auto look = std::make_unique<Look>();
    look->addSizer(BACK_WIDTH, BACK_HEIGHT);
    // The name may run to 25 + 264 = 289, exactly where the lock begins.
    look->addText(Resources::getText(label_), SIDE, 0, BACK_WIDTH - 2 * SIDE - LOCK_SIZE, BACK_HEIGHT,
                  LOCKED_TEXT_SIZE);
    look->addImage("lock", BACK_WIDTH - SIDE - LOCK_SIZE, (BACK_HEIGHT - LOCK_SIZE) / 2, LOCK_SIZE,
                   LOCK_SIZE);
    return look;
}
