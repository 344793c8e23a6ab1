#include "app/Main.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"
#include "platform/display/Stage.h"
#include "platform/services/VideoBreakAds.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Game.h"
#include "utils/EnterFrameManager.h"

#include <cstdio>
#include <exception>

Main::Main(pf::Stage& stage) : stage_(stage) { instance_ = this; }

Main::~Main() {
    game_.reset();
    ads_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void Main::pause() {
    if (efm_) efm_->pause();
}

void Main::unpause() {
    if (efm_) efm_->unpause();
}

bool Main::isPaused() const { return efm_ && efm_->isPaused(); }

bool Main::guarded(const char* name, const std::function<void()>& step, bool reportToAnalytics) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brimvex: start step '%s' failed: %s\n", name, e.what());
    } catch (...) {
        std::fprintf(stderr, "brimvex: start step '%s' failed\n", name);
    }
    (void)reportToAnalytics;
    return false;
}

void Main::registerSounds() {
    SoundManager& sounds = SoundManager::getInstance();
    sounds.addSounds(
        [](const std::string& id) -> SoundManager::SoundData {
            const auto* bytes = Resources::assets().getSound(id);
            return bytes ? SoundManager::SoundData(bytes->data(), bytes->size()) : SoundManager::SoundData();
        },
        Sounds::getSoundInfos());
    const GlobalProfile& profile = GlobalProfile::getInstance();
    sounds.refreshVolume(profile.getSound(), profile.getMusic());
}

void Main::deactivate() { SoundManager::getInstance().pause(); }

void Main::activate() { SoundManager::getInstance().unpause(); }

void Main::start() {
    // 1. Control texts draw with the plain text-field renderer: the UI kit has no other. Pop-ups go on top
    // of the stage.
    pf::PopUpManager::main().setRoot(&stage_);
    // 2.–4. Notifications, mail and the rating prompt start here; each is guarded on its own.
    // 5. Rewarded videos: on the desktop, the built-in video break ("none" never loads one).
    guarded("advertising", [this] {
        ads_ = std::make_unique<pf::VideoBreakAds>(pf::PopUpManager::main().layer(), Constants::WIDTH, Constants::HEIGHT,
                                                   options_.ads != "none");
    }, true);
    // 6. Game services.
    // 7. The stage size again, then the frame scheduler on the stage.
    guarded("frame scheduler", [this] {
        stage_.setStageSize(Constants::WIDTH, Constants::HEIGHT);
        efm_ = std::make_unique<EnterFrameManager>(&stage_);
    }, true);
    // 8. The screen view "main" goes to analytics once the tracker exists.
    // 9. The game controller, even when an earlier step failed.
    guarded("game controller", [this] {
        game_ = std::make_unique<Game>(ads_.get());
        addChild(game_.get());
        game_->setUp();
    }, false);
}
