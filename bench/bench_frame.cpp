// A whole frame of play (logic and drawing) in the real game at 1080×1920 pixels, with the renderer SDL
// picks by default and with the software renderer: median and 99th percentile over many frames. A bot
// steers, so the round goes on; when it ends, the next one starts.
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "app/Bot.h"
#include "platform/services/Clock.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/SdlRenderer.h"
#include "spikes/Game.h"
#include "spikes/Menu.h"
#include "spikes/Resources.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Booted {
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<Preloader> preloader;
    Bot bot;
    std::string renderer;
};

bool boot(Booted& b, bool software) {
    std::string error;
    if (!pf::SdlHost::initVideo(false, error)) return false;
    pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
    GlobalProfile::open("");
    b.engine = std::make_unique<pf::Engine>(768, 1024);
    pf::HostOptions o;
    o.renderer = software ? pf::RendererChoice::Software : pf::RendererChoice::Gl;
    o.windowWidth = 1080;
    o.windowHeight = 1920;
    o.screenWidth = 1080;
    o.screenHeight = 1920;
    if (!b.engine->open(o, error)) return false;
    const DisplayFitting fitting = DisplayFitting::compute(1080, 1920);
    fitting.apply();
    b.engine->setVisibleArea(1080 / fitting.pixelsPerPoint, 1920 / fitting.pixelsPerPoint);
    Resources::setRoot(BRIMVEX_RES_DIR);
    Resources::loadIntro();
    b.preloader = std::make_unique<Preloader>(b.engine->stage(), [](int) {});
    b.engine->stage().addChild(b.preloader.get());
    b.engine->start();
    for (int i = 0; i < 600 && !b.preloader->isFinished(); ++i) b.engine->runFrames(1, {});
    b.renderer = b.engine->host().renderer().rendererName();
    return Game::exists();
}

// One frame: the bot's turn, the frame's logic, drawing and presenting. A finished round is restarted.
void frame(Booted& b) {
    Game& game = Game::getGame();
    if (game.isMenuState()) {
        b.engine->touchBegan(0, 540, 1800);
        b.engine->touchEnded(0, 540, 1800);
    }
    if (ClassicMode* mode = game.getClassicMode(); mode && game.getState() == Game::STATE_GAME)
        mode->rotate(b.bot.decide(*mode));
    b.engine->runFrames(1, {});
    b.engine->host().renderer().present();
}

void runFrames(benchmark::State& state, bool software) {
    Booted b;
    if (!boot(b, software)) {
        state.SkipWithError("no game (generated assets or video missing)");
        return;
    }
    for (int i = 0; i < 120; ++i) frame(b);
    const long menuRss = peakRssKb();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame(b);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    }
    state.counters["rss_menu_kb"] = double(menuRss);
    state.counters["rss_end_kb"] = double(peakRssKb());
    state.SetLabel(b.renderer);
    b.preloader.reset();
    b.engine.reset();
    SDL_Quit();
}

void BM_PlayFrameDefaultRenderer(benchmark::State& state) { runFrames(state, false); }
void BM_PlayFrameSoftwareRenderer(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_PlayFrameDefaultRenderer)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrameSoftwareRenderer)->Iterations(1200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
