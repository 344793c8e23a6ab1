// What a wide screen costs: a whole menu frame (logic, drawing and presenting) of the real game with the
// software renderer on a 1920×1080 full-screen desktop, where the stage stands pillar-boxed between the
// background's stretched edges, beside the same frame on the 810×1080 portrait screen of the same height
// (the same stage pixels, nothing beside them) and on a 1080×2340 phone; and the same menu under the message
// pop-up, whose half-dark backdrop covers the whole screen, beside the stage too, on the desktop and on the
// portrait screen. Each case boots its own game.
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/Preloader.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Clock.h"
#include "spikes/Game.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/themes/ThemeManager.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

struct Booted {
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<Preloader> preloader;
};

bool boot(Booted& b, int w, int h) {
    std::string error;
    if (!pf::SdlHost::initVideo(false, error)) return false;
    pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
    GlobalProfile::open("");
    b.engine = std::make_unique<pf::Engine>(768, 1024);
    pf::HostOptions o;
    o.renderer = pf::RendererChoice::Software;
    o.windowWidth = o.screenWidth = w;
    o.windowHeight = o.screenHeight = h;
    if (!b.engine->open(o, error)) return false;
    const DisplayFitting fitting = DisplayFitting::compute(w, h);
    fitting.apply();
    b.engine->setVisibleArea(fitting.visibleWidth, fitting.visibleHeight);
    Resources::setRoot(BRIMVEX_RES_DIR);
    Resources::loadIntro();
    b.preloader = std::make_unique<Preloader>(b.engine->stage(), [](int) {});
    b.engine->stage().addChild(b.preloader.get());
    b.engine->start();
    for (int i = 0; i < 600 && !b.preloader->isFinished(); ++i)
        b.engine->runFrames(1, {});
    return Game::exists();
}

// The menu with its sweeping hand: every frame changes, so every frame is drawn. Without sides, the
// screen's black shows beside the stage, for comparison.
void menuFrames(benchmark::State& state, int w, int h, bool sides = true, bool popUp = false) {
    Booted b;
    if (!boot(b, w, h)) {
        state.SkipWithError("no game (generated assets or video missing)");
        return;
    }
    if (!sides) {
        ThemeManager& theme = Game::getGame().getTheme();
        for (pf::DisplayObject* child : theme.children())
            if (auto* s = dynamic_cast<ThemeSides*>(child)) s->setVisible(false);
    }
    // The pop-up slides in within half a second; it stays until tapped.
    if (popUp) Game::getGame().showPopUp(Messages::NOAD_TEXT, true);
    for (int i = 0; i < 60; ++i)
        b.engine->runFrames(1, {});
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        b.engine->runFrames(1, {});
        b.engine->host().renderer().present();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    }
    b.preloader.reset();
    b.engine.reset();
    SDL_Quit();
}

void BM_MenuFrameDesktop1920x1080(benchmark::State& state) {
    menuFrames(state, 1920, 1080);
}
void BM_MenuFrameDesktopBlackSides(benchmark::State& state) {
    menuFrames(state, 1920, 1080, false);
}
void BM_MenuFramePortrait810x1080(benchmark::State& state) {
    menuFrames(state, 810, 1080);
}
void BM_MenuFramePhone1080x2340(benchmark::State& state) {
    menuFrames(state, 1080, 2340);
}
void BM_PopUpFrameDesktop1920x1080(benchmark::State& state) {
    menuFrames(state, 1920, 1080, true, true);
}
void BM_PopUpFramePortrait810x1080(benchmark::State& state) {
    menuFrames(state, 810, 1080, true, true);
}
BENCHMARK(BM_MenuFrameDesktop1920x1080)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFrameDesktopBlackSides)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFramePortrait810x1080)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuFramePhone1080x2340)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopUpFrameDesktop1920x1080)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopUpFramePortrait810x1080)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
