/*
 * Swaps a tile's two looks whenever its state changes and detaches them from the button before
 * they are destroyed.
 */
#include "spikes/drawers/ItemTile.h"

ItemTile::ItemTile(unsigned level, unsigned id, unsigned cost) : level_(level), id_(id), cost_(cost) {
    setSound("");
}

ItemTile::~ItemTile() {
    setUpSkin(nullptr);
    setDownSkin(nullptr);
}

void ItemTile::setState(int state) {
    if (state == state_) return;
    state_ = state;
    auto up = build(false);
    auto down = build(true);
    setUpSkin(up.get());
    setDownSkin(down.get());
    // The old looks are freed only now, when the button already holds the new ones.
    up_ = std::move(up);
    down_ = std::move(down);
}
