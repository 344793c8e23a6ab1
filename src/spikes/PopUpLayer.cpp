/*
 * Back presses the button of whichever known pop-up is up, the save offer before the message, so
 * their usual endings run; another modal one is just removed.
 */
#include "spikes/PopUpLayer.h"

#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/PopUp.h"
#include "spikes/SavePopUp.h"

bool PopUpLayer::takeBack() {
    // One already sliding out is passed over, so its button is not triggered twice.
    if (savePopUp_.isShown() && !savePopUp_.isLeaving()) {
        savePopUp_.noThanksButton().trigger();
        return true;
    }
    if (message_.isShown() && !message_.isLeaving()) {
        message_.okButton().trigger();
        return true;
    }
    pf::PopUpManager& popUps = pf::PopUpManager::main();
    if (pf::DisplayObject* top = popUps.topmost(); top && popUps.isModal(top)) {
        popUps.removeTopmost();
        return true;
    }
    return false;
}

bool PopUpLayer::coversMenu() const {
    return pf::PopUpManager::main().topmost() != nullptr;
}
