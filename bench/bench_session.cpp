// A player's session, as the game plays it: a real window of 1080×1920 pixels (run it under xvfb-run),
// SDL's software renderer, the high-resolution pictures that screen gets, the real clock and one paced
// frame loop. Launch, the menu settling, a first round steered by drags, its end, the level drawer, the
// shop, the prize wheel, the side menu's achievements page, a change of background and a second round,
// each a step of its own; a finger acts on what the screen shows, where it is drawn. Every frame's work
// (events, loading, logic, drawing, presenting) is read from the engine; each step reports its worst
// frame and its 99th percentile beside the 16.7 ms budget of a frame at 60 per second.
#include "app/Constants.h"
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/KeyControls.h"
#include "app/Preloader.h"
#include "app/Startup.h"
#include "platform/assets/AssetManager.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/FramePacer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Settings.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StageLayers.h"
#include "spikes/DrawerPanels.h"
#include "spikes/Finger.h"
#include "spikes/Game.h"
#include "spikes/GameDrawers.h"
#include "spikes/Menu.h"
#include "spikes/Resources.h"
#include "spikes/SavePopUp.h"
#include "spikes/Utils.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/LevelButton.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/drawers/ThemeButton.h"
#include "spikes/themes/BaseTheme.h"
#include "spikes/themes/ThemeManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

constexpr int SCREEN_W = 1080, SCREEN_H = 1920;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr double ROUND_SECONDS = 20;
constexpr double DRAG_PIXELS = 320;
constexpr double DRAG_PERIOD_SECONDS = 1.4;

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

double percentile(std::vector<double> v, double share) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * v.size()))];
}

class Session {
  public:
    bool boot(std::string& error) {
        if (!pf::SdlHost::initVideo(false, error)) return false;
        Utils::seed(19);
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_RES_DIR "/settings.json", "");
        Resources::setRoot(BRIMVEX_RES_DIR);
        Startup::chooseResolution(SCREEN_H, pf::DeviceInfo::get().yearClass());
        engine_ = std::make_unique<pf::Engine>(Constants::WIDTH, Constants::HEIGHT);
        pf::HostOptions o;
        o.renderer = pf::RendererChoice::Software;
        o.windowWidth = o.screenWidth = SCREEN_W;
        o.windowHeight = o.screenHeight = SCREEN_H;
        if (!engine_->open(o, error)) return false;
        DrawerHost::setScreenPixels(SCREEN_W, SCREEN_H);
        const DisplayFitting fitting = DisplayFitting::compute(SCREEN_W, SCREEN_H);
        fitting.apply();
        engine_->setVisibleArea(fitting.visibleWidth, fitting.visibleHeight);
        engine_->setFrameRate(Constants::FPS);
        engine_->onKey = KeyControls::route;
        Startup::followLifecycle(*engine_);
        Resources::loadIntro();
        preloader_ = std::make_unique<Preloader>(engine_->stage(), [](int) {});
        engine_->stage().addChild(preloader_.get());
        engine_->start();
        pacer_.start();
        return true;
    }

    void step(const std::string& name) { step_ = name; }
    // One frame as the game's loop plays it.
    void frame() {
        engine_->tick();
        frames_[step_].push_back(engine_->lastFrameWorkMs());
        if (engine_->lastFrameWorkMs() > BUDGET_MS) {
            const pf::FrameLog::Parts& p = engine_->lastFrameParts();
            std::printf(
                "over budget in %s, frame %zu: %.2f ms (events %.2f, loading %.2f, logic %.2f, drawing %.2f, "
                "presenting %.2f)\n",
                step_.c_str(), frames_[step_].size(), engine_->lastFrameWorkMs(), p[0], p[1], p[2], p[3],
                p[4]);
        }
        pacer_.waitForNextFrame(engine_->frameRate());
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * Constants::FPS); ++i)
            frame();
    }
    template <class Done> bool until(Done done, double atMostSeconds) {
        for (int i = 0; i < static_cast<int>(atMostSeconds * Constants::FPS); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    pf::Rectangle onScreen(const pf::DisplayObject& o) const {
        return engine_->stageToPixels().applyToRect(o.getBounds(&engine_->stage()));
    }
    bool tapOn(const pf::DisplayObject& o) {
        const pf::Rectangle r = onScreen(o);
        const double x = std::clamp(r.x + r.width / 2, 0.0, double(SCREEN_W) - 1);
        const double y = std::clamp(r.y + r.height / 2, 0.0, double(SCREEN_H) - 1);
        if (r.isEmpty() || r.right() < 0 || r.x >= SCREEN_W || r.bottom() < 0 || r.y >= SCREEN_H)
            return false;
        engine_->touchBegan(0, x, y);
        frame();
        engine_->touchEnded(0, x, y);
        frame();
        return true;
    }
    void back() {
        engine_->key(pf::Key::Back, true);
        frame();
        engine_->key(pf::Key::Back, false);
        frame();
    }
    // A round from the menu: a finger in the strip, dragged to and fro until the round ends or time is up.
    void playRound() {
        Game& game = Game::getGame();
        const Finger& finger = game.getMenu().getFinger();
        const pf::Rectangle strip = engine_->stageToPixels().applyToRect(
            {0, finger.getAreaY(), double(Constants::WIDTH), finger.areaHeight()});
        const double x0 = strip.x + strip.width / 2, y = strip.y + strip.height / 2;
        engine_->touchBegan(0, x0, y);
        frame();
        if (game.isMenuState()) {
            // Something covered the strip (a pop-up the menu showed on its return): a tap starts it.
            engine_->touchEnded(0, x0, y);
            frame();
            until([&] { return !game.isMenuState(); }, 1);
            if (game.isMenuState()) {
                engine_->key(pf::Key::Start, true);
                frame();
                engine_->key(pf::Key::Start, false);
                until([&] { return !game.isMenuState(); }, 1);
            }
            std::printf("the round started after a tap or the start key: %s\n",
                        game.isMenuState() ? "no" : "yes");
            engine_->touchBegan(0, x0, y);
            frame();
        }
        const int frames = static_cast<int>(ROUND_SECONDS * Constants::FPS);
        for (int i = 0; i < frames && !game.isMenuState() && !game.getSavePopUp().isShown(); ++i) {
            const double phase = 2 * M_PI * i / (DRAG_PERIOD_SECONDS * Constants::FPS);
            engine_->touchMoved(0, x0 + DRAG_PIXELS * std::sin(phase), y);
            frame();
        }
        engine_->touchEnded(0, x0, y);
        frame();
    }
    // Back until nothing covers the menu: no drawer, pop-up or overlay (the game services' screens).
    void closeDrawers() {
        const auto covered = [] {
            return Game::getGame().getDrawers().isAnyOpen() || pf::PopUpManager::main().count() > 0 ||
                   pf::StageLayers::main().overlays().numChildren() > 0;
        };
        for (int i = 0; i < 6 && covered(); ++i) {
            back();
            seconds(0.8);
        }
    }
    // In the open level drawer: the first level's page, then a background of it other than the one shown
    // (bought first if need be); true once the game has taken it.
    bool changeBackground() {
        Game& game = Game::getGame();
        LevelDrawer& drawer = game.getLevelDrawer();
        GlobalProfile::getInstance().setCoins(1'000'000);
        bool opened = false;
        for (unsigned level = 0; level < 8 && !opened; ++level)
            if (LevelButton* row = drawer.getLevelButton(level)) opened = tapOn(*row);
        if (!opened) return false;
        seconds(1);
        ThemeManager& themes = game.getTheme();
        const auto shownId = [&themes] {
            return themes.getTheme() ? static_cast<int>(themes.getTheme()->getId()) : -1;
        };
        const int shown = shownId();
        for (unsigned id = 1; id <= 14; ++id) {
            ThemeButton* tile = drawer.getThemeButton(id);
            if (!tile || static_cast<int>(id) == shown || !tile->visible()) continue;
            if (tapOn(*tile) &&
                until([&] { return shownId() == static_cast<int>(id) && !themes.isLoading(); }, 2))
                return true;
        }
        return false;
    }

    const std::map<std::string, std::vector<double>>& frames() const { return frames_; }
    const std::vector<std::string>& order() const { return order_; }
    void begin(const std::string& name) {
        step(name);
        order_.push_back(name);
    }
    pf::Engine& engine() { return *engine_; }
    Preloader& preloader() { return *preloader_; }

  private:
    std::unique_ptr<pf::Engine> engine_;
    std::unique_ptr<Preloader> preloader_;
    pf::FramePacer pacer_;
    std::string step_;
    std::vector<std::string> order_;
    std::map<std::string, std::vector<double>> frames_;
};

// The whole session; false with the reason when a step could not be reached.
bool playSession(Session& s, std::string& error) {
    s.begin("launch");
    if (!s.until([&] { return s.preloader().isFinished(); }, 10) || !Game::exists()) {
        error = "the game did not start (generated assets missing?)";
        return false;
    }
    Game& game = Game::getGame();
    s.begin("menu");
    s.until([&] { return game.getDrawerPanels().isMade() && !Resources::assets().isReadingAhead(); }, 6);
    s.seconds(2);
    s.begin("first round");
    s.playRound();
    s.begin("round end");
    if (s.until([&] { return game.getSavePopUp().isShown() && !game.getSavePopUp().isLeaving(); }, 10)) {
        s.seconds(0.6);
        s.tapOn(game.getSavePopUp().noThanksButton());
    }
    if (!s.until([&] { return game.isMenuState(); }, 30)) {
        error = "the first round never ended";
        return false;
    }
    s.seconds(2);
    s.begin("level drawer");
    if (!s.tapOn(game.getMenu().levelButton())) return (error = "no level button", false);
    s.seconds(1.5);
    s.begin("theme change");
    if (!s.changeBackground()) return (error = "no background to change to", false);
    s.seconds(2);
    s.closeDrawers();
    s.seconds(1);
    s.begin("shop");
    if (!s.tapOn(game.getMenu().menuButton())) return (error = "no menu button", false);
    s.seconds(1);
    if (!s.tapOn(game.getMenuDrawer().row(MenuDrawer::Group::Main, MenuDrawer::SHOP_2_INDEX)))
        return (error = "no shop row", false);
    s.seconds(1.5);
    s.closeDrawers();
    s.begin("wheel");
    if (!s.tapOn(game.getMenu().centerButton())) return (error = "no wheel button", false);
    s.seconds(2);
    s.closeDrawers();
    s.seconds(1);
    s.begin("second round");
    s.playRound();
    s.until([&] { return game.getSavePopUp().isShown() || game.isMenuState(); }, 10);
    if (game.getSavePopUp().isShown()) {
        s.seconds(0.6);
        s.tapOn(game.getSavePopUp().noThanksButton());
    }
    if (!s.until([&] { return game.isMenuState(); }, 30))
        return (error = "the second round never ended", false);
    s.seconds(2);
    s.begin("achievements");
    if (!s.tapOn(game.getMenu().menuButton())) return (error = "no menu button", false);
    s.seconds(1);
    if (!s.tapOn(game.getMenuDrawer().row(MenuDrawer::Group::Main, MenuDrawer::GC_INDEX)))
        return (error = "no achievements row", false);
    s.seconds(1.5);
    s.closeDrawers();
    return true;
}

void BM_Session1080x1920Software(benchmark::State& state) {
    Session s;
    std::string error;
    if (!s.boot(error) || !playSession(s, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> all;
    for (const std::string& step : s.order()) {
        const std::vector<double>& f = s.frames().at(step);
        all.insert(all.end(), f.begin(), f.end());
        const double worst = f.empty() ? 0 : *std::max_element(f.begin(), f.end());
        state.counters[step + " max_ms"] = worst;
        state.counters[step + " p99_ms"] = percentile(f, 0.99);
        std::printf(
            "%-14s frames %5zu  max %6.2f ms  p99 %6.2f ms  over budget %zu\n", step.c_str(), f.size(), worst,
            percentile(f, 0.99),
            static_cast<size_t>(std::count_if(f.begin(), f.end(), [](double ms) { return ms > BUDGET_MS; })));
    }
    // The launch's first frames build the game: a start, measured by scripts/measure-startup.
    std::vector<double> played;
    for (const std::string& step : s.order())
        if (step != "launch")
            played.insert(played.end(), s.frames().at(step).begin(), s.frames().at(step).end());
    // The one iteration's time is the session's worst frame of play.
    const double worst = *std::max_element(played.begin(), played.end());
    for (auto _ : state)
        state.SetIterationTime(worst / 1e3);
    state.counters["budget_ms"] = BUDGET_MS;
    state.counters["worst_played_ms"] = worst;
    state.counters["p99_played_ms"] = percentile(played, 0.99);
    state.counters["peak_rss_mb"] = statusKb("VmHWM:") / 1024.0;
    state.counters["rss_after_mb"] = statusKb("VmRSS:") / 1024.0;
    state.SetLabel(s.engine().host().rendererName() + (Constants::HD ? ", high resolution" : ", standard"));
}

} // namespace

BENCHMARK(BM_Session1080x1920Software)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
