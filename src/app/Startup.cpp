#include "app/Startup.h"

#include "app/Constants.h"
#include "app/FocusKeys.h"
#include "app/GameDataFolder.h"
#include "app/GlobalProfile.h"
#include "app/IntroFrame.h"
#include "app/KeyControls.h"
#include "app/Main.h"
#include "app/PlayerFiles.h"
#include "app/Preloader.h"
#include "app/ProgressReset.h"
#include "platform/assets/AssetManager.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/SdlHost.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Clock.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Settings.h"
#include "platform/storage/GuardedFile.h"
#include "platform/storage/PrintablePath.h"
#include "platform/storage/WholeFile.h"
#include "platform/ui/LayoutReport.h"
#include "spikes/DrawerPanels.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserFiles.h"
#include "platform/web/BrowserLayout.h"
#endif
#include "spikes/Game.h"
#include "spikes/Resources.h"
#include "spikes/RoundPause.h"
#include "spikes/TextTables.h"
#include "spikes/Utils.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/LanguageChoice.h"
#include "utils/GameServicesHandler.h"
#include "utils/google/GA.h"
#include "utils/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Taken when the program starts, for the start-up measurement.
const auto s_launched = std::chrono::steady_clock::now();
constexpr int EXIT_FAILED_START = 1;
constexpr int EXIT_USAGE = 2;
// Blocks at least this large come from the system and go back to it when freed.
constexpr int MMAP_THRESHOLD_BYTES = 256 * 1024;
constexpr int TRIM_THRESHOLD_BYTES = 1024 * 1024;
// Frames the idle menu draws after its drawers are made before a "settled" start-up measurement ends.
constexpr int SETTLED_FRAMES = 10;
// The game's icon among its data, the one the desktop entry shows too.
constexpr const char* WINDOW_ICON = "iconLarge.png";
} // namespace

Startup::Startup(LaunchOptions options) : options_(std::move(options)) {}

Startup::~Startup() {
    preloader_.reset();
    closeAtExit();
    FocusKeys::detach();
    engine_.reset();
    analytics_.reset();
}

void Startup::closeAtExit() {
    // Every way out of play and shot passes here (a window closed, SIGTERM, which SDL turns into a quit,
    // a loading failure), before the program's static objects go. The audio device closes first: its
    // thread must not run on into static destruction. Then whatever holds the profile's database: the
    // game services' tables, then the profile itself, whose last close folds the write-ahead log into
    // the file and removes the -wal and -shm files.
    GameServicesHandler::getInstance().stop();
    SoundManager::setInstance(nullptr);
    GlobalProfile::close();
}

void Startup::chooseResolution(int screenHeight, int yearClass) {
    Constants::HD = screenHeight >= HD_MIN_SCREEN_HEIGHT;
    Constants::setFrameRate(60);
    if (yearClass <= OLD_DEVICE_YEAR_CLASS) {
        Constants::setFrameRate(30);
        Constants::HD = false;
    }
}

int Startup::info(const LaunchOptions& o) {
    const int w = o.screenWidth > 0 ? o.screenWidth : static_cast<int>(Constants::WIDTH);
    const int h = o.screenHeight > 0 ? o.screenHeight : static_cast<int>(Constants::HEIGHT);
    if (o.yearClass) pf::DeviceInfo::get().overrideYearClass(*o.yearClass);
    chooseResolution(h, pf::DeviceInfo::get().yearClass());
    DisplayFitting::compute(w, h).apply();
    nlohmann::ordered_json j;
    j["WIDTH"] = Constants::WIDTH;
    j["HEIGHT"] = Constants::HEIGHT;
    j["FPS"] = Constants::FPS;
    j["FRAME_TIME"] = Constants::FRAME_TIME;
    j["HD"] = Constants::HD;
    j["SCREEN_X_OFFSET"] = Constants::SCREEN_X_OFFSET;
    j["SCREEN_Y_OFFSET"] = Constants::SCREEN_Y_OFFSET;
    j["SCREEN_SCALE_X"] = Constants::SCREEN_SCALE_X;
    j["SCREEN_TOP_Y_OFFSET"] = Constants::SCREEN_TOP_Y_OFFSET;
    std::printf("%s\n", j.dump(-1, ' ', false, decltype(j)::error_handler_t::replace).c_str());
    return 0;
}

bool Startup::parseScript(const std::string& text, std::vector<pf::ScriptedTouch>& out, std::string& error) {
    struct Line {
        pf::ScriptedTouch touch;
        bool hasPoint = true;
    };
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        std::istringstream words(line);
        long long frame = -1;
        std::string verb;
        Line l;
        pf::ScriptedTouch& t = l.touch;
        if (!(words >> frame >> verb) || frame < 0) {
            error = "line " + std::to_string(number) + ": expected 'FRAME down|move|up ...'";
            return false;
        }
        t.frame = static_cast<unsigned long>(frame);
        if (verb == "down" || verb == "move") {
            t.kind = verb == "down" ? pf::ScriptedTouch::Kind::Down : pf::ScriptedTouch::Kind::Move;
            if (!(words >> t.x >> t.y)) {
                error = "line " + std::to_string(number) + ": '" + verb + "' needs X and Y in screen pixels";
                return false;
            }
        } else if (verb == "up") {
            t.kind = pf::ScriptedTouch::Kind::Up;
            l.hasPoint = static_cast<bool>(words >> t.x >> t.y);
        } else {
            error = "line " + std::to_string(number) + ": unknown action '" + verb + "'";
            return false;
        }
        lines.push_back(l);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.touch.frame < b.touch.frame; });
    // "up" without a point lifts the finger where it last was, so a tap is "down X Y" then "up".
    double lastX = 0, lastY = 0;
    for (Line& l : lines) {
        if (!l.hasPoint) {
            l.touch.x = lastX;
            l.touch.y = lastY;
        }
        lastX = l.touch.x;
        lastY = l.touch.y;
        out.push_back(l.touch);
    }
    return true;
}

void Startup::keepMemoryLean() {
#ifdef __GLIBC__
    // By default the C library raises its threshold for taking large blocks from the system to the size of
    // the largest one freed, up to 32 MiB: after the first decoded picture is let go, every later picture
    // and texture comes from a heap that it does not give back. Fixed thresholds hand pictures' memory
    // back as soon as they are freed.
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD_BYTES);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD_BYTES);
#endif
}

bool Startup::boot(std::string& error) {
    keepMemoryLean();
    if (options_.yearClass) pf::DeviceInfo::get().overrideYearClass(*options_.yearClass);
    Utils::seed(options_.seed ? *options_.seed : static_cast<std::uint64_t>(pf::Clock::systemWallMillis()));
    if (!options_.lang.empty()) TextTables::setLanguageOverride(options_.lang);
    if (options_.headless) pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
    if (!GameDataFolder::locate(error)) return false;
    if (!options_.profilePath.empty()) GlobalProfile::setPath(options_.profilePath);
    const auto& store = GlobalProfile::getInstance().store();
    // The language chosen in the options, unless the command line names one.
    if (options_.lang.empty() && !LanguageChoice::stored().empty())
        TextTables::setLanguageOverride(LanguageChoice::stored());
    // A file-size limit is the one reason to keep no profile that the player must hear of before playing:
    // every round would be lost without a word.
    // The store has said why in its one line; nothing more is printed.
    if (store.isFallback() && store.openSystemError() == EFBIG) return false;
    const PlayerFiles files = PlayerFiles::forProfile(store.isPersistent() ? store.path() : std::string(),
                                                      !options_.profilePath.empty());
    files.moveEarlierLayout();
    files.makeStateFolder();
    pf::Settings::get().load(Resources::getRoot() + "/" + pf::Settings::FILE_NAME, files.settingsFile());
    if (auto id = pf::Settings::get().getText(pf::Settings::APPLICATION_ID)) Constants::ID = *id;
    Main::setDataFolder(files.dataFolder());
    // The analytics tracker comes first, so everything after it can report.
    analytics_ = GA::createDesktop(files.stateFolder());

    // Headless runs are heard by nobody: the silent driver keeps them quiet and the same on every machine.
    if (options_.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    pf::HostOptions host;
    host.screenWidth = options_.screenWidth;
    host.screenHeight = options_.screenHeight;
    host.fullscreen = options_.fullscreen;
    host.headless = options_.headless;
    host.drawScale = options_.drawScale;
    host.title = Constants::NAME;
    host.iconPath = Resources::getRoot() + "/" + WINDOW_ICON;
    windowFile_ = files.windowFile();
    if (!options_.headless) host.placement = pf::WindowPlacement::read(windowFile_);
    // Starting the video mostly waits for the display server; the start-up files are read and decoded
    // meanwhile, for the resolution the planned screen will have. Before the video is up the desktop's size
    // is not known and a common one stands in; a desktop that makes the window high-resolution after all
    // has its pictures fetched again once it is known.
    int plannedW = 0, plannedH = 0;
    const auto prefetchForPlannedScreen = [&] {
        pf::SdlHost::plannedScreenSize(host, plannedW, plannedH);
        chooseResolution(plannedH, pf::DeviceInfo::get().yearClass());
        Resources::prefetchCommonAssets();
    };
    if (!pf::SdlHost::initVideo(options_.headless, error, &options_.renderer, files.rendererMemoFile(),
                                prefetchForPlannedScreen))
        return false;
    host.renderer = options_.renderer;
    const bool guessedHd = Constants::HD;
    pf::SdlHost::plannedScreenSize(host, plannedW, plannedH);
    chooseResolution(plannedH, pf::DeviceInfo::get().yearClass());
    if (Constants::HD != guessedHd) Resources::prefetchCommonAssets();
    engine_ = std::make_unique<pf::Engine>(Constants::WIDTH, Constants::HEIGHT);
    if (!engine_->open(host, error)) return false;
    // For finding frames over budget: every frame's work, part by part, from the first one on.
    if (const char* log = std::getenv("BRIMVEX_FRAME_LOG"); log && *log && !engine_->logFrames(log))
        std::fprintf(stderr, "brimvex: cannot write the frame log %s\n", log);

    // Resolution and frame rate first, then the fitting: the screen is the emulated one, or the window.
    const int sw = engine_->host().screenWidth(), sh = engine_->host().screenHeight();
    chooseResolution(sh, pf::DeviceInfo::get().yearClass());
    DrawerHost::setScreenPixels(sw, sh);
#ifndef __EMSCRIPTEN__ // a page's full screen is the browser's
    DrawerHost::setWindowControls([this] { return engine_->host().isFullscreen(); },
                                  [this] { engine_->host().toggleFullscreen(); }, [] { resetProgress(); });
#endif
    fitting_ = DisplayFitting::compute(sw, sh);
    fitting_.apply();
    engine_->setVisibleArea(fitting_.visibleWidth, fitting_.visibleHeight);
    engine_->setFrameRate(Constants::FPS);

    followLifecycle(*engine_);
    engine_->onKey = KeyControls::route;
    FocusKeys::attach(*engine_);
    engine_->onAxis = [](double v) {
        if (Game::exists()) Game::getGame().stickTurn(v);
    };
    // Every profile write is committed as it is made; a last flush covers any batch still open.
    engine_->onQuit = [] {
        if (Game::exists()) Game::getGame().quitting();
        GlobalProfile::getInstance().flush();
    };
    Main::setLaunchOptions(options_);

    showIntro();
    preloader_ = std::make_unique<Preloader>(engine_->stage(), [this](int) { engine_->quitLoop(); });
    engine_->stage().addChild(preloader_.get());
    engine_->start();
    return true;
}

std::string Startup::layoutJson() {
    const auto items = pf::LayoutReport::collect(engine_->stage(), engine_->stageToPixels());
    return pf::LayoutReport::toJson(items, engine_->host().drawableWidth(), engine_->host().drawableHeight());
}

bool Startup::writeLayout(const std::string& path, std::string& why) {
    return pf::WholeFile::write(path, layoutJson() + "\n", why);
}

void Startup::showIntro() {
    // The start image shows at once, before anything is loaded; the loading screen then takes its own copy.
    if (IntroFrame::draw(*engine_)) engine_->host().renderer().present();
}

void Startup::followLifecycle(pf::Engine& engine) {
    // In the background sound pauses and the engine idles at one frame a second with no frame work; in
    // front the main screen is reported again and everything resumes, but a round stays held under its
    // pause card until the player lets it go.
    engine.onDeactivate = [&engine] {
        Main::deactivate();
        engine.setFrameRate(1);
        engine.stop();
    };
    engine.onActivate = [&engine] {
        Main::activate();
        engine.setFrameRate(Constants::FPS);
        if (!Game::exists() || !Game::getGame().isRoundHeld()) engine.start();
    };
    // A gamepad pulled out in play leaves the player without the figure's controls: the round is held.
    engine.onGamepadRemoved = [] {
        if (Game::exists()) Game::getGame().pauseRound();
    };
    RoundPause::setFrameSwitch([&engine](bool run) {
        if (run)
            engine.start();
        else
            engine.stop();
    });
}

int Startup::play() {
    std::string error;
    if (!boot(error)) {
        if (!error.empty()) std::fprintf(stderr, "brimvex: cannot start: %s\n", error.c_str());
        return EXIT_FAILED_START;
    }
    if (const char* when = std::getenv("BRIMVEX_EXIT_WHEN_READY")) exitWhenReady(when);
#ifdef __EMSCRIPTEN__
    // The page brings the files behind the first screen once that screen is up, not before.
    engine_->afterFrame = [this, told = false]() mutable {
        if (told || !preloader_->isFinished()) return;
        told = true;
        pf::BrowserFiles::firstScreenShown();
    };
    pf::BrowserLayout::offer([this] { return layoutJson(); });
#endif
    engine_->run();
    rememberWindow();
#ifdef __EMSCRIPTEN__
    return preloader_->exitStatus();
#else
    leaveQuickly(preloader_->exitStatus());
#endif
}

void Startup::exitWhenReady(const std::string& when) {
    // For measuring start-up: "1" reports when the first interactive frame is on screen and quits;
    // "settled" waits on until the idle menu has made its drawers, read the later screens' pictures ahead
    // and drawn a few frames more, the moment at which the start's memory is read.
    const bool settled = when == "settled";
    engine_->afterFrame = [this, settled, framesSettled = 0]() mutable {
        if (!preloader_->isFinished()) return;
        if (settled) {
            if (!Game::exists() || !Game::getGame().getDrawerPanels().isMade()) return;
            // ... and what they and the other screens draw from has been read ahead.
            if (Resources::assets().isReadingAhead() || engine_->host().renderer().hasUploadsAhead()) return;
            if (++framesSettled < SETTLED_FRAMES) return;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s_launched).count();
        std::fprintf(stderr, "brimvex: %s after %.0f ms (%s renderer)\n", settled ? "settled" : "interactive",
                     ms, engine_->host().rendererName().c_str());
        engine_->quitLoop();
    };
}

void Startup::resetProgress() {
    std::string why;
    const ProgressReset::Failure failure = ProgressReset::run(why);
    std::fprintf(stderr, "brimvex: the progress was not reset: %s\n", why.c_str());
    if (failure == ProgressReset::Failure::Stopped) std::_Exit(EXIT_FAILED_START);
    if (Game::exists()) Game::getGame().showPopUp(why, true, nullptr, false);
}

void Startup::rememberWindow() {
    const auto placement = engine_->host().placement();
    if (!placement || windowFile_.empty()) return;
    std::string why;
    if (!placement->write(windowFile_, why))
        std::fprintf(stderr, "brimvex: cannot keep the window's place in %s: %s\n", windowFile_.c_str(),
                     why.c_str());
}

void Startup::leaveQuickly(int status) {
    // Closing the sound driver waits for its thread to finish a buffer, and taking down the window, the
    // textures and the static objects one by one costs more than the process's whole exit: together
    // tens of milliseconds of a quit for nothing anyone keeps. Only what is written goes through its
    // orderly close; with no static destructor run, the audio thread cannot meet a destroyed object.
    preloader_.reset();
    GameServicesHandler::getInstance().stop();
    GlobalProfile::close();
    analytics_.reset();
    std::fflush(nullptr);
    std::_Exit(status);
}

bool Startup::bootHeadless(std::string& error) {
    options_.headless = true;
    return boot(error);
}

int Startup::shot() {
    std::vector<pf::ScriptedTouch> script;
    if (!options_.shotScript.empty()) {
        std::string text, error;
        if (pf::GuardedFile::read(options_.shotScript, MAX_SCRIPT_BYTES, text, error) !=
            pf::GuardedFile::Outcome::Read) {
            std::fprintf(stderr, "brimvex: cannot read the touch script %s: it %s\n",
                         pf::PrintablePath::of(options_.shotScript).c_str(), error.c_str());
            return EXIT_USAGE;
        }
        if (!parseScript(text, script, error)) {
            std::fprintf(stderr, "brimvex: %s: %s\n", pf::PrintablePath::of(options_.shotScript).c_str(),
                         error.c_str());
            return EXIT_USAGE;
        }
    }
    std::string error;
    if (!boot(error)) {
        if (!error.empty()) std::fprintf(stderr, "brimvex: cannot start: %s\n", error.c_str());
        return EXIT_FAILED_START;
    }
    engine_->runFrames(options_.shotFrames, script);
    if (preloader_->exitStatus() != 0) return preloader_->exitStatus();
    std::string why;
    if (!options_.shotOut.empty() && !engine_->saveScreenshot(options_.shotOut, &why)) {
        std::fprintf(stderr, "brimvex: cannot write %s: %s\n",
                     pf::PrintablePath::of(options_.shotOut).c_str(), why.c_str());
        return EXIT_FAILED_START;
    }
    if (!options_.shotLayout.empty() && !writeLayout(options_.shotLayout, why)) {
        std::fprintf(stderr, "brimvex: cannot write %s: %s\n",
                     pf::PrintablePath::of(options_.shotLayout).c_str(), why.c_str());
        return EXIT_FAILED_START;
    }
    return 0;
}
