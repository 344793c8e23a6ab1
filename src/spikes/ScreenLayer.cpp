/*
 * Declines Back when no screen is active or the main one shows, so the press can pass to the next
 * layer.
 */
#include "spikes/ScreenLayer.h"

#include "platform/ui/ScreenNavigator.h"
#include "spikes/Game.h"

bool ScreenLayer::onMainScreen() const {
    return navigator_.activeScreenId() == Game::SCREEN_MAIN;
}

bool ScreenLayer::takeBack() {
    if (navigator_.activeScreenId().empty() || onMainScreen()) return false;
    showMain_();
    return true;
}

bool ScreenLayer::coversMenu() const {
    return !inMenu_() || !onMainScreen();
}
