/*
 * Lets Back close an open drawer, which also counts as covering the menu.
 */
#include "spikes/DrawerLayer.h"

#include "spikes/GameDrawers.h"

bool DrawerLayer::takeBack() {
    if (!drawers_.isAnyOpen()) return false;
    drawers_.closeDrawer();
    return true;
}

bool DrawerLayer::coversMenu() const {
    return drawers_.isAnyOpen();
}
