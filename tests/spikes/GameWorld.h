#pragma once
// The whole game booted the way start-up boots it (loading screen, main object, controller) on a headless
// engine with an emulated screen, driven by touches in screen pixels; and put away again afterwards, so
// the next suite in the same process starts from nothing (the shared level parser, the assets, the
// profile, the sound manager, the display constants).
#include "app/Constants.h"
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "app/Startup.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Settings.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Game.h"
#include "spikes/RandomSource.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/Utils.h"
#include "spikes/mode/Bonus.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/GameServicesHandler.h"
#include "utils/sound/SoundManager.h"

#include <filesystem>
#include <functional>
#include <string>

namespace gameworld {

struct Screen {
    int width = 768;
    int height = 1024;
};

class World {
  public:
    // Boots the game on `screen`; `beforeStart` runs on the fresh profile before anything reads it.
    // False when the generated pictures are missing (the caller skips).
    static bool boot(Screen screen = {}, const std::function<void()>& beforeStart = nullptr,
                     const std::string& language = "en") {
        if (!picturesBuilt()) return false;
        std::string error;
        if (!pf::SdlHost::initVideo(true, error)) return false;
        pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
        // The shared random stream starts where a fresh process starts it, whatever earlier tests drew.
        Utils::seed(RandomSource::DEFAULT_SEED);
        GlobalProfile::open("");
        Main::setLaunchOptions(LaunchOptions{});
        Main::setDataFolder("");
        pf::Settings::get().load(std::string(BRIMVEX_SOURCE_DIR) + "/res/settings.json", "");
        if (beforeStart) beforeStart();
        TextTables::setLanguageOverride(language);
        engine_ = new pf::Engine(Constants::WIDTH, Constants::HEIGHT);
        pf::HostOptions o;
        o.headless = true;
        o.screenWidth = screen.width;
        o.screenHeight = screen.height;
        if (!engine_->open(o, error)) return false;
        // As start-up does: the resolution, then the fitting of the stage onto the screen.
        Startup::chooseResolution(screen.height, 2020);
        const DisplayFitting fitting = DisplayFitting::compute(screen.width, screen.height);
        fitting.apply();
        engine_->setVisibleArea(screen.width / fitting.pixelsPerPoint,
                                screen.height / fitting.pixelsPerPoint);
        Resources::setRoot(BRIMVEX_RES_DIR);
        Resources::loadIntro();
        preloader_ = new Preloader(engine_->stage(), [](int) {});
        engine_->stage().addChild(preloader_);
        engine_->start();
        for (int i = 0; i < 600 && !preloader_->isFinished(); ++i)
            engine_->runFrames(1, {});
        return preloader_->main() && Game::exists();
    }

    // The file whose absence means the generated pictures were never built.
    static std::string picturesFile() { return std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"; }
    static bool picturesBuilt() { return std::filesystem::exists(picturesFile()); }

    static void shutdown() {
        delete preloader_;
        preloader_ = nullptr;
        delete engine_;
        engine_ = nullptr;
        resetShared();
    }

    // Puts back every single instance a boot fills (for tests that boot the game on their own).
    static void resetShared() {
        // The pop-ups went with the game: the layer drops them, and the overlays that kept touches from
        // what lay beneath them, before the next boot puts the layer on its stage.
        pf::PopUpManager::main().flush();
        pf::Tweens::main().purge();
        GameServicesHandler::getInstance().stop();
        SoundManager::setInstance(nullptr);
        ConfigParser::getInstance().clear();
        // The pooled bonuses outlive the boot; their pictures are looked up again in the next one's atlas
        // (the pooled balls take their skin again when the next boot selects a level).
        Resources::reset();
        Bonus::reloadPictures();
        TextTables::setLanguageOverride("");
        GlobalProfile::open("");
        DisplayFitting::compute(Constants::WIDTH, Constants::HEIGHT).apply();
        Startup::chooseResolution(Constants::HEIGHT, 2020);
        Main::setFaultyStep("");
        Main::setLaunchOptions(LaunchOptions{});
        Main::setDataFolder("");
    }

    static pf::Engine& engine() { return *engine_; }
    static Preloader& preloader() { return *preloader_; }
    static Game& game() { return Game::getGame(); }
    static void frames(int n) { engine_->runFrames(n, {}); }
    static void seconds(double s) { frames(static_cast<int>(s * Constants::FPS + 0.5)); }

    // Lets the round run unsteered (a declined second chance included) until the menu is back.
    static bool playRoundToItsEnd(double maxSeconds = 600) {
        for (double t = 0; t < maxSeconds; t += 0.5) {
            seconds(0.5);
            if (game().isMenuState()) return true;
        }
        std::fprintf(stderr, "the round did not end: state %u (was %u), %d pop-ups, topmost %p\n",
                     game().getState(), game().getOldState(), pf::PopUpManager::main().count(),
                     (void*)pf::PopUpManager::main().topmost());
        return false;
    }

    // Where the middle of `object` is drawn, in screen pixels.
    static pf::Point pixelsOf(pf::DisplayObject& object) {
        const pf::Rectangle b = object.getBounds(&engine_->stage());
        return engine_->stageToPixels().apply(b.x + b.width / 2, b.y + b.height / 2);
    }
    static pf::Point pixelsOfPoint(double stageX, double stageY) {
        return engine_->stageToPixels().apply(stageX, stageY);
    }
    static void tap(pf::Point px) {
        engine_->touchBegan(0, px.x, px.y);
        engine_->touchEnded(0, px.x, px.y);
    }
    static void tap(pf::DisplayObject& object) { tap(pixelsOf(object)); }

  private:
    static inline pf::Engine* engine_ = nullptr;
    static inline Preloader* preloader_ = nullptr;
};

} // namespace gameworld

// Boots the game for a test with World::boot's arguments: the test skips when the generated pictures are not
// built (naming the file) and fails when the game does not start for any other reason.
#define BOOT_OR_FAIL(...)                                                                                    \
    do {                                                                                                     \
        if (!gameworld::World::picturesBuilt())                                                              \
            GTEST_SKIP() << "the generated pictures are not built: " << gameworld::World::picturesFile();    \
        ASSERT_TRUE(gameworld::World::boot(__VA_ARGS__)) << "the game did not start";                        \
    } while (false)
