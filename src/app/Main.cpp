#include "app/Main.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"
#include "platform/display/Stage.h"
#include "utils/EnterFrameManager.h"

#include <cstdio>
#include <exception>

Main::Main(pf::Stage& stage) : stage_(stage) { instance_ = this; }

Main::~Main() {
    game_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void Main::pause() {
    if (efm_) efm_->pause();
}

void Main::unpause() {
    if (efm_) efm_->unpause();
}

bool Main::isPaused() const { return efm_ && efm_->isPaused(); }

void Main::setGameFactory(std::function<std::unique_ptr<pf::DisplayObject>()> factory) {
    gameFactory_ = std::move(factory);
}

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
    // 1. Control texts draw with the plain text-field renderer: the UI kit has no other.
    // 2.–6. The platform services start here as they are built; each is guarded on its own.
    // 7. The stage size again, then the frame scheduler on the stage.
    guarded("frame scheduler", [this] {
        stage_.setStageSize(Constants::WIDTH, Constants::HEIGHT);
        efm_ = std::make_unique<EnterFrameManager>(&stage_);
    }, true);
    // 8. The screen view "main" goes to analytics once the tracker exists.
    // 9. The game controller, even when an earlier step failed.
    guarded("game controller", [this] {
        if (gameFactory_) {
            game_ = gameFactory_();
            if (game_) addChild(game_.get());
        }
    }, false);
}
