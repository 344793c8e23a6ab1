#include "app/Main.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"
#include "platform/display/Stage.h"
#include "platform/services/FaultPoint.h"
#include "platform/services/VideoBreakAds.h"
#include "platform/ui/PopUpManager.h"
#include "app/LocNotifications.h"
#include "app/Push.h"
#include "app/RatePrompt.h"
#include "spikes/Config.h"
#include "spikes/Game.h"
#include "utils/GameServicesHandler.h"
#include "utils/google/GA.h"
#include "utils/EnterFrameManager.h"

#include <cstdio>
#include <exception>

Main::Main(pf::Stage& stage) : stage_(stage) { instance_ = this; }

Main::~Main() {
    game_.reset();
    ads_.reset();
    pf::PopUpManager::main().setRoot(nullptr);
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
    if (reportToAnalytics && GA::current()) GA::current()->trackException(std::string("start step ") + name);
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

void Main::activate() {
    if (GA::current()) GA::current()->trackView(GA::SCREEN_MAIN);
    SoundManager::getInstance().unpause();
}

bool Main::start() {
    // 1. Control texts draw with the plain text-field renderer: the UI kit has no other. Pop-ups go on top
    // of the stage.
    pf::PopUpManager::main().setRoot(&stage_);
    // 2. Push and local notifications.
    guarded("notifications", [] {
        Push::getInstance().startDesktop(dataFolder_, options_.pushFile);
        LocNotifications::getInstance().startDesktop(dataFolder_);
    }, true);
    // 3. The e-mail composer is the desktop's own mail helper, started when a report is sent.
    // 4. The rating prompt: 5 launches, 20 rounds, a day before asking again.
    guarded("rating prompt", [] {
        RatePrompt& rate = RatePrompt::getInstance();
        rate.configure(Constants::ID, "Android", Config::RATE_BOX_LAUNCH, Config::RATE_BOX_GAMES, Config::RATE_BOX_DAYS);
        rate.setOverlayParent(&pf::PopUpManager::main().layer(), Constants::WIDTH, Constants::HEIGHT);
        rate.appLaunched();
    }, true);
    // 5. Rewarded videos: on the desktop, the built-in video break ("none" never loads one).
    guarded("advertising", [this] {
        ads_ = std::make_unique<pf::VideoBreakAds>(pf::PopUpManager::main().layer(), Constants::WIDTH, Constants::HEIGHT,
                                                   options_.ads != "none");
    }, true);
    // 6. Game services: on the desktop a local player, or none with --no-game-services.
    guarded("game services", [] {
        const auto& store = GlobalProfile::getInstance().store();
        GameServicesHandler& services = GameServicesHandler::getInstance();
        services.startDesktop(options_.gameServices, store.isPersistent() ? store.path() : std::string());
        services.setScreenLayer(&pf::PopUpManager::main().layer(), Constants::WIDTH, Constants::HEIGHT);
    }, true);
    // 7. The stage size again, then the frame scheduler on the stage.
    guarded("frame scheduler", [this] {
        stage_.setStageSize(Constants::WIDTH, Constants::HEIGHT);
        efm_ = std::make_unique<EnterFrameManager>(&stage_);
    }, true);
    // 8.
    guarded("analytics", [] {
        if (GA::current()) GA::current()->trackView(GA::SCREEN_MAIN);
    }, true);
    // 9. The game controller, even when an earlier step failed.
    return guarded("game controller", [this] {
        pf::FaultPoint::raise(FAULT_GAME_CONTROLLER);
        game_ = std::make_unique<Game>(ads_.get());
        addChild(game_.get());
        game_->setUp();
    }, false);
}
