#pragma once
// The whole game booted the way start-up boots it, headless, on an emulated screen of the shape
// BRIMVEX_TEST_SCREEN (WxH pixels) names in the environment, with an in-memory profile and seed 19, and
// touched the way a player touches it: at screen pixels, found from the display list's own bounds. Each shape
// is a test binary of its own, since the display constants are fixed once per process.
#include "app/Constants.h"
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "app/Startup.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/DisplayObject.h"
#include "platform/sdl/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Settings.h"
#include "platform/services/VideoBreakAds.h"
#include "spikes/Finger.h"
#include "spikes/Game.h"
#include "spikes/Menu.h"
#include "spikes/Resources.h"
#include "spikes/SavePopUp.h"
#include "spikes/Utils.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

class ScreenGame : public ::testing::Test {
  protected:
    // The screen shape this process runs on: the build runs each screen test once per shape.
    static std::pair<int, int> shapeFromEnvironment() {
        const char* shape = std::getenv("BRIMVEX_TEST_SCREEN");
        int w = 0, h = 0;
        if (!shape || std::sscanf(shape, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return {0, 0};
        return {w, h};
    }
    static inline const int SCREEN_WIDTH = shapeFromEnvironment().first;
    static inline const int SCREEN_HEIGHT = shapeFromEnvironment().second;
    static constexpr std::uint64_t SEED = 19;

    // The one picture file whose absence means the generated pictures were never built: a test then skips,
    // naming it. Any other way the game fails to start fails the test, with the step that failed.
    static std::string generatedPictures() { return std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"; }

    static void SetUpTestSuite() {
        startFailure = "the game did not start";
        if (SCREEN_WIDTH == 0) {
            startFailure = "BRIMVEX_TEST_SCREEN does not name a screen shape (WxH pixels)";
            return;
        }
        if (!std::filesystem::exists(generatedPictures())) return;
        // Headless, unless the caller chose a driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        std::string error;
        if (!pf::SdlHost::initVideo(true, error)) {
            startFailure = "no video: " + error;
            return;
        }
        Utils::seed(SEED);
        pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
        engine = new pf::Engine(Constants::WIDTH, Constants::HEIGHT);
        pf::HostOptions o;
        o.headless = true;
        o.screenWidth = SCREEN_WIDTH;
        o.screenHeight = SCREEN_HEIGHT;
        if (!engine->open(o, error)) {
            startFailure = "the engine did not open: " + error;
            return;
        }
        const int sw = engine->host().screenWidth(), sh = engine->host().screenHeight();
        Startup::chooseResolution(sh, pf::DeviceInfo::get().yearClass());
        DrawerHost::setScreenPixels(sw, sh);
        const DisplayFitting fitting = DisplayFitting::compute(sw, sh);
        fitting.apply();
        engine->setVisibleArea(sw / fitting.pixelsPerPoint, sh / fitting.pixelsPerPoint);
        engine->setFrameRate(Constants::FPS);
        Resources::setRoot(BRIMVEX_RES_DIR);
        Resources::loadIntro();
        preloader = new Preloader(engine->stage(), [](int) {});
        engine->stage().addChild(preloader);
        engine->start();
        for (int i = 0; i < 1200 && !preloader->isFinished(); ++i)
            engine->runFrames(1, {});
        engine->runFrames(60, {}); // the first video loads meanwhile
        if (!preloader->isFinished())
            startFailure = "the loader did not finish in 1200 frames";
        else if (!preloader->main() || !Game::exists())
            startFailure = "the loader made no game controller";
        else
            startFailure.clear();
    }
    static void TearDownTestSuite() {
        delete preloader;
        delete engine;
        preloader = nullptr;
        engine = nullptr;
    }
    void SetUp() override {
        if (!std::filesystem::exists(generatedPictures()))
            GTEST_SKIP() << "the generated pictures are not built: " << generatedPictures() << " is missing";
        ASSERT_TRUE(startFailure.empty()) << startFailure;
    }

    static Game& game() { return Game::getGame(); }
    // Frames as the engine plays them, without drawing each (the screen is not looked at).
    static void frames(int n) {
        const double s = 1.0 / engine->frameRate();
        for (int i = 0; i < n; ++i) {
            ++played;
            pf::Clock::get().advance(s * 1000);
            pf::AssetManager::updateAll();
            if (engine->isRunning()) engine->advance(s);
        }
    }
    // Frames played since launch, loading included: the numbering of a shot script.
    static unsigned long frameNumber() { return engine->frameCount() + played; }
    static void seconds(double s) { frames(static_cast<int>(s * Constants::FPS + 0.5)); }

    // The screen in pixels, and an object's bounds on it.
    static pf::Rectangle screen() { return {0, 0, double(SCREEN_WIDTH), double(SCREEN_HEIGHT)}; }
    static pf::Rectangle onScreen(const pf::DisplayObject& o) {
        return engine->stageToPixels().applyToRect(o.getBounds(&engine->stage()));
    }
    static pf::Rectangle pixelsOf(const pf::Rectangle& stageRect) {
        return engine->stageToPixels().applyToRect(stageRect);
    }
    static bool inside(const pf::Rectangle& inner, const pf::Rectangle& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
               inner.bottom() <= outer.bottom();
    }
    // The part of `r` the screen shows.
    static pf::Rectangle visiblePart(const pf::Rectangle& r) {
        const pf::Rectangle s = screen();
        const double l = std::max(r.x, s.x), t = std::max(r.y, s.y);
        const double rt = std::min(r.right(), s.right()), b = std::min(r.bottom(), s.bottom());
        return {l, t, std::max(0.0, rt - l), std::max(0.0, b - t)};
    }
    // A finger pressed and lifted in the middle of what the screen shows of `o`; false when none of it
    // is on the screen.
    static bool tapOn(const pf::DisplayObject& o) {
        const pf::Rectangle r = visiblePart(onScreen(o));
        if (r.isEmpty()) return false;
        tapAtPixel(r.x + r.width / 2, r.y + r.height / 2);
        return true;
    }
    static void tapAtPixel(double px, double py) {
        record("down", px, py);
        engine->touchBegan(0, px, py);
        frames(1);
        record("up", px, py);
        engine->touchEnded(0, px, py);
        frames(1);
    }
    // Draws the screen into a PNG in the temporary folder, for a person to look at.
    static void savePicture(const std::string& name) {
        engine->draw();
        const std::string shape = std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT);
        engine->saveScreenshot(
            (std::filesystem::temp_directory_path() / ("brimvex-" + name + "-" + shape + ".png")).string());
    }
    // Every tap, written as the lines of a shot script that would play it again.
    static void record(const char* action, double px, double py) {
        script += std::to_string(frameNumber() + 1) + " " + action + " " + std::to_string(px) + " " +
                  std::to_string(py) + "\n";
    }

    static SavePopUp& offer() { return game().getSavePopUp(); }
    static ClassicMode& round() { return *game().getClassicMode(); }
    static pf::VideoBreakAds& ads() { return *preloader->main()->ads(); }
    // A tap in the middle of the finger strip, as the menu lays it out.
    static void tapTheFingerStrip() {
        const Finger& finger = game().getMenu().getFinger();
        const pf::Rectangle strip =
            pixelsOf({0, finger.getAreaY(), double(Constants::WIDTH), finger.areaHeight()});
        const pf::Rectangle shown = visiblePart(strip);
        tapAtPixel(shown.x + shown.width / 2, shown.y + shown.height / 2);
    }
    // Plays the round, steered by nobody, until the second chance has appeared; false if the round ends
    // without one.
    static bool playUntilTheOffer() {
        for (int i = 0; i < 120 * 60; ++i) {
            if (offer().isShown() && !offer().isLeaving()) return true;
            if (game().isMenuState()) return false;
            frames(1);
        }
        return false;
    }
    static bool playUntilTheMenu() {
        for (int i = 0; i < 300 * 60 && !game().isMenuState(); ++i)
            frames(1);
        return game().isMenuState();
    }

    // Why the game did not start, empty once it has.
    static inline std::string startFailure;
    static inline pf::Engine* engine = nullptr;
    static inline unsigned long played = 0;
    static inline std::string script;
    static inline Preloader* preloader = nullptr;
};
