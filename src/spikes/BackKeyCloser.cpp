/*
 * Tests the things a back press can close in a fixed order and acts on the first that is open, so
 * one press closes one thing. Pop-ups with buttons are closed by triggering the button, which runs
 * the same click function as a tap. The result is false when nothing matched, which leaves the key
 * to the caller.
 */
#include "spikes/BackKeyCloser.h"

#include "app/RatePrompt.h"
#include "platform/services/GameServices.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/Game.h"
#include "spikes/GameDrawers.h"
#include "spikes/PopUp.h"
#include "spikes/RewardedVideo.h"
#include "spikes/SavePopUp.h"
#include "utils/GameServicesHandler.h"

bool BackKeyCloser::closeTopmost(Game& game, RewardedVideo& video) {
    if (video.closeShown()) return true;
    if (pf::GameServices* services = GameServicesHandler::getInstance().services();
        services && services->closeShownScreen())
        return true;
    if (RatePrompt::getInstance().isShowing()) {
        RatePrompt::getInstance().choose(RatePrompt::Choice::NotNow);
        return true;
    }
    SavePopUp& savePopUp = game.getSavePopUp();
    // One already leaving is passed over, so a quick second press cannot trigger its button again.
    if (savePopUp.isShown() && !savePopUp.isLeaving()) {
        savePopUp.noThanksButton().trigger();
        return true;
    }
    PopUp& popUp = game.getPopUp();
    if (popUp.isShown() && !popUp.isLeaving()) {
        popUp.okButton().trigger();
        return true;
    }
    // Any other modal pop-up (the credits' show) simply goes; the first-launch overlay is not modal and
    // stays.
    pf::PopUpManager& popUps = pf::PopUpManager::main();
    if (pf::DisplayObject* top = popUps.topmost(); top && popUps.isModal(top)) {
        popUps.removeTopmost();
        return true;
    }
    GameDrawers& drawers = game.getDrawers();
    if (drawers.isAnyOpen()) {
        drawers.closeDrawer();
        return true;
    }
    // Tested last, so an open drawer closes before the screen changes.
    if (game.getNavigator().activeScreenId() == Game::SCREEN_GIFT) {
        game.showScreen(Game::SCREEN_MAIN, false);
        return true;
    }
    return false;
}
