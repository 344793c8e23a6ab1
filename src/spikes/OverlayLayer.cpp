/*
 * Back goes to the video first, then to the services' screen, then to the rating prompt, and the
 * first one showing uses it up.
 */
#include "spikes/OverlayLayer.h"

#include "app/RatePrompt.h"
#include "platform/services/GameServices.h"
#include "platform/ui/StageLayers.h"
#include "spikes/RewardedVideo.h"
#include "utils/GameServicesHandler.h"

bool OverlayLayer::takeBack() {
    if (video_.closeShown()) return true;
    if (pf::GameServices* services = GameServicesHandler::getInstance().services();
        services && services->closeShownScreen())
        return true;
    if (RatePrompt::getInstance().isShowing()) {
        RatePrompt::getInstance().choose(RatePrompt::Choice::NotNow);
        return true;
    }
    return false;
}

// Any child on the overlay layer counts, whichever overlay put it there.
bool OverlayLayer::coversMenu() const {
    return pf::StageLayers::main().overlays().numChildren() > 0;
}
