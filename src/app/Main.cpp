#include "app/Main.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "app/LocNotifications.h"
#include "app/Push.h"
#include "app/RatePrompt.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlHost.h"
#include "platform/services/FaultPoint.h"
#include "platform/services/VideoBreakAds.h"
#include "platform/ui/StageLayers.h"
#include "spikes/Config.h"
#include "spikes/Game.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "spikes/TextUtils.h"
#include "utils/EnterFrameManager.h"
#include "utils/GameServicesHandler.h"
#include "utils/LayoutHelper.h"
#include "utils/google/GA.h"
#include "utils/sound/SoundManager.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

Main::Main(pf::Stage& stage) : stage_(stage) {
    instance_ = this;
}

Main::~Main() {
    game_.reset();
    ads_.reset();
    pf::StageLayers::main().attach(nullptr);
    if (instance_ == this) instance_ = nullptr;
}

void Main::pause() {
    if (efm_) efm_->pause();
}

void Main::unpause() {
    if (efm_) efm_->unpause();
}

bool Main::isPaused() const {
    return efm_ && efm_->isPaused();
}

bool Main::guarded(const char* name, const std::function<void()>& step) {
    std::string what;
    try {
        if (faultyStep_ == name) throw std::runtime_error("fault injected for testing");
        step();
        return true;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::fprintf(stderr, "brimvex: start step '%s' failed: %s\n", name, what.c_str());
    // The exception's text is the nearest thing to a stack trace the report can carry.
    if (GA::current()) GA::current()->trackException(std::string("start step ") + name + ": " + what);
    return false;
}

void Main::registerSounds() {
    SoundManager& sounds = SoundManager::getInstance();
    // The effects were loaded with the common assets; each music piece is read only when it plays.
    sounds.addSounds(
        [](const std::string& id) -> SoundManager::SoundData {
            const auto* bytes = Resources::assets().getSound(id);
            return bytes ? SoundManager::SoundData(bytes->data(), bytes->size()) : SoundManager::SoundData();
        },
        [](const std::string& id) { return Resources::getSoundFile(id); }, Sounds::getSoundInfos());
    applyProfileVolumes();
}

void Main::applyProfileVolumes() {
    // A muted group stays silent from the first sound on, not only after the options were touched.
    const GlobalProfile& profile = GlobalProfile::getInstance();
    SoundManager::getInstance().refreshVolume(profile.isSoundMuted() ? 0 : profile.getSound(),
                                              profile.isMusicMuted() ? 0 : profile.getMusic());
}

void Main::deactivate() {
    // A round the window leaves is held, so the player comes back to the pause card, not into play.
    if (Game::exists()) Game::getGame().pauseRound();
    SoundManager::getInstance().pause();
}

void Main::activate() {
    if (GA::current()) GA::current()->trackView(GA::SCREEN_MAIN);
    // A held round's sound comes back with its play.
    if (Game::exists() && Game::getGame().isRoundHeld()) return;
    SoundManager::getInstance().unpause();
}

bool Main::start() {
    // 1. Control texts draw with the plain text-field renderer: the UI kit has no other. Pop-ups go on top
    // of the stage, and the services' own screens above them.
    pf::StageLayers::main().attach(&stage_);
    // 2. Push and local notifications.
    guarded("notifications", [] {
        Push::getInstance().startDesktop(dataFolder_, options_.pushFile);
        LocNotifications::getInstance().startDesktop(dataFolder_);
    });
    // 3. The e-mail composer is the desktop's own mail helper, started when a report is sent.
    // 4. The rating prompt: 5 launches, 20 rounds, a day before asking again.
    guarded("rating prompt", [] {
        RatePrompt& rate = RatePrompt::getInstance();
        rate.configure(Constants::ID, "Android", Config::RATE_BOX_LAUNCH, Config::RATE_BOX_GAMES,
                       Config::RATE_BOX_DAYS);
        rate.setOverlayParent(&pf::StageLayers::main().overlays(), Constants::WIDTH, Constants::HEIGHT);
        rate.setStoreUnavailableListener([] {
            if (Game::exists()) Game::getGame().showPopUp(Messages::REPORT_NO_STORE, true);
        });
        rate.appLaunched();
    });
    // 5. Rewarded videos: on the desktop, the built-in video break ("none" never loads one).
    guarded("advertising", [this] {
        ads_ = std::make_unique<pf::VideoBreakAds>(pf::StageLayers::main().overlays(), Constants::WIDTH,
                                                   Constants::HEIGHT, options_.ads != "none");
        ads_->setVisibleArea(LayoutHelper::visibleArea());
        ads_->setTexts(Resources::getText(Messages::VIDEO_BREAK_TITLE),
                       Resources::getText(Messages::VIDEO_BREAK_COUNTDOWN),
                       Resources::getText(Messages::VIDEO_BREAK_DONE),
                       TextUtils::createTextFormat(Resources::FONT_NOTO_EL, 0, 0).font);
    });
    // 6. Game services: on the desktop a local player, a server's with --server, or none with
    // --no-game-services.
    guarded("game services", [] {
        const auto& store = GlobalProfile::getInstance().store();
        GameServicesHandler& services = GameServicesHandler::getInstance();
        services.startDesktop(options_.gameServices, store.isPersistent() ? store.path() : std::string(),
                              options_.server);
        services.setScreenLayer(&pf::StageLayers::main().overlays(), Constants::WIDTH, Constants::HEIGHT);
    });
    // 7. The stage size again, then the frame scheduler on the stage.
    guarded("frame scheduler", [this] {
        stage_.setStageSize(Constants::WIDTH, Constants::HEIGHT);
        efm_ = std::make_unique<EnterFrameManager>(&stage_);
    });
    // 8.
    guarded("analytics", [] {
        if (GA::current()) GA::current()->trackView(GA::SCREEN_MAIN);
    });
    // 9. The game controller, even when an earlier step failed.
    return guarded("game controller", [this] {
        pf::FaultPoint::raise(FAULT_GAME_CONTROLLER);
        game_ = std::make_unique<Game>(ads_.get());
        addChild(game_.get());
        game_->setLaunchWatching({options_.watchRecord ? &*options_.watchRecord : nullptr, options_.headless,
                                  [] { pf::SdlHost::requestQuit(); }});
        game_->setUp();
    });
}
