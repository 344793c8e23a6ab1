#include "platform/ui/StageLayers.h"

#include "platform/ui/PopUpManager.h"

namespace pf {

StageLayers::StageLayers(PopUpManager& popUps) : popUps_(popUps) {}

StageLayers::~StageLayers() {
    popUps_.setRoot(nullptr);
}

StageLayers& StageLayers::main() {
    // Never destroyed, like the pop-up manager: services keep pointing at the overlay layer until the end.
    static StageLayers* instance = new StageLayers(PopUpManager::main());
    return *instance;
}

void StageLayers::attach(Sprite* stage) {
    popUps_.setRoot(nullptr);
    hints_.removeFromParent();
    popUpHost_.removeFromParent();
    overlays_.removeFromParent();
    if (!stage) return;
    stage->addChild(&hints_);
    // The manager keeps its layer on top of its own host, which stays below the overlays.
    stage->addChild(&popUpHost_);
    popUps_.setRoot(&popUpHost_);
    stage->addChild(&overlays_);
}

} // namespace pf
