// Whole frames, each run in a process of its own so its memory is its own: a frame of play in the real game
// at 1080×1920 pixels (with the high-resolution pictures the game takes there) with SDL's OpenGL renderer
// and with its software renderer (a bot steers; a finished round is followed by the next), and the busy
// display-list frame at 1080×1920 and 768×1024 on the software renderer. Two one-off cases stand beside the
// steady play frame, each in a fresh process on both renderers: the first seconds of the first round, and
// the first slide of the level drawer, both from a menu that has settled (its drawers made and the later
// pictures read ahead); their worst frame counts more than their median. A frame ends when its pixels are
// drawn: one pixel is read back after presenting, which waits for a renderer drawing on other threads (Mesa's
// llvmpipe). Beside the wall time of each frame stands the CPU time the whole process spent on it, and beside
// the frame, on the same renderer and in the same run, the two yardsticks: one full-screen texture copied
// plainly and copied with blending.
#include "BusyScene.h"
#include "app/Bot.h"
#include "app/DisplayFitting.h"
#include "app/GlobalProfile.h"
#include "app/Main.h"
#include "app/Preloader.h"
#include "app/Startup.h"
#include "platform/assets/AssetManager.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/TurnedPictures.h"
#include "platform/services/Clock.h"
#include "platform/services/DeviceInfo.h"
#include "spikes/DrawerPanels.h"
#include "spikes/Game.h"
#include "spikes/GameDrawers.h"
#include "spikes/Menu.h"
#include "spikes/Resources.h"
#include "spikes/Tutorial2.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int WARM_UP_FRAMES = 120;
constexpr int PLAY_FRAMES = 1200;
constexpr int BUSY_FRAMES = 600;
constexpr int COPIES = 200;
// The one-off cases: the first round's first three seconds; the level drawer's slide and a second at rest.
constexpr int FIRST_ROUND_FRAMES = 180;
constexpr int FIRST_DRAWER_FRAMES = 150;
// Frames the settled menu may take to make its drawers and read the later pictures ahead.
constexpr int MENU_SETTLE_FRAMES = 1200;

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits until the renderer has drawn everything asked of it.
void finishDrawing(SDL_Renderer* renderer) {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// What a child process measured.
struct Report {
    std::vector<double> wall, cpu;                                 // per frame, in milliseconds
    double copyWall = 0, copyCpu = 0, blendWall = 0, blendCpu = 0; // per full-screen copy, medians
    double peakKb = 0;
    std::string renderer, error;
};

struct Timer {
    double wall0 = wallMs(), cpu0 = cpuMs();
    void lap(Report& r) {
        const double w = wallMs(), c = cpuMs();
        r.wall.push_back(w - wall0);
        r.cpu.push_back(c - cpu0);
        wall0 = w;
        cpu0 = c;
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.99))];
}

// Both yardsticks on `renderer`, drawn and finished like a frame, from a texture in the renderer's first
// format, the one it copies fastest.
void measureCopies(SDL_Renderer* renderer, int w, int h, Report& r) {
    std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const Uint32 format = info.num_texture_formats > 0 ? info.texture_formats[0]
                                                       : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) return;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
    SDL_RenderSetViewport(renderer, nullptr);
    for (const SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_SetTextureBlendMode(texture, mode);
        Report laps;
        Timer t;
        for (int i = 0; i < COPIES; ++i) {
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            finishDrawing(renderer);
            t.lap(laps);
        }
        (mode == SDL_BLENDMODE_NONE ? r.copyWall : r.blendWall) = median(laps.wall);
        (mode == SDL_BLENDMODE_NONE ? r.copyCpu : r.blendCpu) = median(laps.cpu);
    }
    SDL_DestroyTexture(texture);
}

struct Booted {
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<Preloader> preloader;
    Bot bot;
};

bool boot(Booted& b, pf::RendererChoice renderer, std::string& error) {
    if (!pf::SdlHost::initVideo(false, error)) return false;
    pf::Clock::get().makeVirtual(pf::Clock::systemWallMillis());
    GlobalProfile::open("");
    // As the game does on this screen: the high-resolution pictures for a 1920-pixel-high one.
    Startup::chooseResolution(1920, pf::DeviceInfo::get().yearClass());
    b.engine = std::make_unique<pf::Engine>(768, 1024);
    pf::HostOptions o;
    o.renderer = renderer;
    o.windowWidth = o.screenWidth = 1080;
    o.windowHeight = o.screenHeight = 1920;
    if (!b.engine->open(o, error)) return false;
    const DisplayFitting fitting = DisplayFitting::compute(1080, 1920);
    fitting.apply();
    b.engine->setVisibleArea(1080 / fitting.pixelsPerPoint, 1920 / fitting.pixelsPerPoint);
    Resources::setRoot(BRIMVEX_RES_DIR);
    Resources::loadIntro();
    b.preloader = std::make_unique<Preloader>(b.engine->stage(), [](int) {});
    b.engine->stage().addChild(b.preloader.get());
    b.engine->start();
    for (int i = 0; i < 600 && !b.preloader->isFinished(); ++i)
        b.engine->runFrames(1, {});
    if (!Game::exists()) error = "no game (generated assets missing)";
    return Game::exists();
}

// One frame of play: the bot's turn, the frame's logic, drawing, presenting and waiting for the pixels.
void playFrame(Booted& b) {
    Game& game = Game::getGame();
    if (game.isMenuState()) {
        b.engine->touchBegan(0, 540, 1800);
        b.engine->touchEnded(0, 540, 1800);
    }
    if (ClassicMode* mode = game.getClassicMode(); mode && game.getState() == Game::STATE_GAME)
        mode->rotate(b.bot.decide(*mode));
    b.engine->runFrames(1, {});
    pf::SdlRenderer& renderer = b.engine->host().renderer();
    renderer.present();
    finishDrawing(renderer.sdl());
}

Report measurePlay(pf::RendererChoice choice) {
    Report r;
    Booted b;
    if (!boot(b, choice, r.error)) return r;
    r.renderer = b.engine->host().renderer().rendererName();
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        playFrame(b);
    Timer t;
    for (int i = 0; i < PLAY_FRAMES; ++i) {
        playFrame(b);
        t.lap(r);
    }
    measureCopies(b.engine->host().renderer().sdl(), 1080, 1920, r);
    r.peakKb = static_cast<double>(peakRssKb());
    return r;
}

// The menu as a player finds it a moment after launch: its drawers made and the later pictures read ahead
// (reading ahead runs on worker threads in real time, so the virtual frames wait for it).
void settleMenu(Booted& b) {
    Game& game = Game::getGame();
    for (int i = 0;
         i < MENU_SETTLE_FRAMES && (!game.getDrawerPanels().isMade() || Resources::assets().isReadingAhead());
         ++i) {
        b.engine->runFrames(1, {});
        SDL_Delay(1);
    }
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        b.engine->runFrames(1, {});
    b.engine->draw();
    b.engine->host().renderer().present();
}

// One drawn frame with no input, finished as playFrame() finishes one.
void plainFrame(Booted& b) {
    b.engine->runFrames(1, {});
    pf::SdlRenderer& renderer = b.engine->host().renderer();
    renderer.present();
    finishDrawing(renderer.sdl());
}

enum class OneOff { FirstRound, FirstDrawer };

Report measureOneOff(pf::RendererChoice choice, OneOff which) {
    Report r;
    Booted b;
    if (!boot(b, choice, r.error)) return r;
    r.renderer = b.engine->host().renderer().rendererName();
    settleMenu(b);
    Game& game = Game::getGame();
    Timer t;
    if (which == OneOff::FirstDrawer) {
        // A player back for a second launch: no first-launch hint darkening the menu and taking its taps.
        game.getTutorial().hide();
        settleMenu(b);
        t = Timer{};
    }
    if (which == OneOff::FirstRound) {
        for (int i = 0; i < FIRST_ROUND_FRAMES; ++i) {
            playFrame(b); // its first call taps the finger strip
            t.lap(r);
        }
        if (game.isMenuState()) r.error = "the first round did not start";
    } else {
        const pf::Rectangle button =
            b.engine->stageToPixels().applyToRect(game.getMenu().levelButton().getBounds(&b.engine->stage()));
        const double x = button.x + button.width / 2, y = button.y + button.height / 2;
        // A press and a release a frame apart, as a finger taps.
        b.engine->touchBegan(0, x, y);
        for (int i = 0; i < FIRST_DRAWER_FRAMES; ++i) {
            if (i == 1) b.engine->touchEnded(0, x, y);
            plainFrame(b);
            t.lap(r);
        }
        if (!game.getDrawers().isAnyOpen()) r.error = "the level drawer did not open";
    }
    r.peakKb = static_cast<double>(peakRssKb());
    return r;
}

Report measureBusy(int w, int h) {
    Report r;
    SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
    SDL_Init(SDL_INIT_EVENTS);
    BusyScene scene(w, h);
    scene.buildBusy();
    r.renderer = "software";
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        scene.drawFrame();
    Timer t;
    for (int i = 0; i < BUSY_FRAMES; ++i) {
        scene.drawFrame();
        finishDrawing(scene.sdl());
        t.lap(r);
    }
    measureCopies(scene.sdl(), w, h, r);
    r.peakKb = static_cast<double>(peakRssKb());
    return r;
}

// The report crosses the pipe as lines of text: the name, the error, the scalars, then the frames.
void send(int fd, const Report& r) {
    std::string text = r.renderer + "\n" + r.error + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.0f %zu\n", r.copyWall, r.copyCpu, r.blendWall,
                  r.blendCpu, r.peakKb, r.wall.size());
    text += line;
    for (size_t i = 0; i < r.wall.size(); ++i) {
        std::snprintf(line, sizeof line, "%.6f %.6f\n", r.wall[i], r.cpu[i]);
        text += line;
    }
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += static_cast<size_t>(n);
    }
}

Report receive(const std::string& text) {
    Report r;
    size_t at = 0;
    auto nextLine = [&] {
        const size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        return line;
    };
    r.renderer = nextLine();
    r.error = nextLine();
    size_t frames = 0;
    if (std::sscanf(nextLine().c_str(), "%lf %lf %lf %lf %lf %zu", &r.copyWall, &r.copyCpu, &r.blendWall,
                    &r.blendCpu, &r.peakKb, &frames) != 6 &&
        r.error.empty())
        r.error = "the measuring process gave no figures";
    for (size_t i = 0; i < frames; ++i) {
        double w = 0, c = 0;
        if (std::sscanf(nextLine().c_str(), "%lf %lf", &w, &c) != 2) break;
        r.wall.push_back(w);
        r.cpu.push_back(c);
    }
    return r;
}

Report inChild(const std::function<Report()>& measure) {
    int fds[2];
    if (pipe(fds) != 0) return Report{{}, {}, 0, 0, 0, 0, 0, "", "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        send(fds[1], measure());
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Report r = receive(text);
    if (!WIFEXITED(status) && r.error.empty()) r.error = "the measuring process died";
    return r;
}

// Each iteration is one of the child's frames, timed by its wall clock.
void report(benchmark::State& state, const Report& r) {
    if (!r.error.empty() || r.wall.empty()) {
        state.SkipWithError(r.error.empty() ? "no frames measured" : r.error.c_str());
        return;
    }
    size_t i = 0;
    for (auto _ : state)
        state.SetIterationTime(r.wall[i++ % r.wall.size()] / 1e3);
    const double med = median(r.wall);
    state.counters["median_ms"] = med;
    state.counters["p99_ms"] = percentile99(r.wall);
    state.counters["cpu_median_ms"] = median(r.cpu);
    state.counters["cpu_p99_ms"] = percentile99(r.cpu);
    state.counters["max_ms"] = *std::max_element(r.wall.begin(), r.wall.end());
    state.counters["cpu_max_ms"] = r.cpu.empty() ? 0 : *std::max_element(r.cpu.begin(), r.cpu.end());
    state.counters["peak_rss_mb"] = r.peakKb / 1024;
    state.SetLabel(r.renderer);
    if (r.copyWall <= 0) return; // a one-off case: no yardstick copies in its process
    state.counters["copy_ms"] = r.copyWall;
    state.counters["copy_cpu_ms"] = r.copyCpu;
    state.counters["blend_copy_ms"] = r.blendWall;
    state.counters["blend_copy_cpu_ms"] = r.blendCpu;
    state.counters["x_copy"] = r.copyWall > 0 ? med / r.copyWall : 0;
    state.counters["x_blend_copy"] = r.blendWall > 0 ? med / r.blendWall : 0;
}

void BM_PlayFrame1080x1920Gl(benchmark::State& state) {
    report(state, inChild([] { return measurePlay(pf::RendererChoice::Gl); }));
}
void BM_PlayFrame1080x1920Software(benchmark::State& state) {
    report(state, inChild([] { return measurePlay(pf::RendererChoice::Software); }));
}
void BM_FirstRound1080x1920Gl(benchmark::State& state) {
    report(state, inChild([] { return measureOneOff(pf::RendererChoice::Gl, OneOff::FirstRound); }));
}
void BM_FirstRound1080x1920Software(benchmark::State& state) {
    report(state, inChild([] { return measureOneOff(pf::RendererChoice::Software, OneOff::FirstRound); }));
}
void BM_FirstDrawer1080x1920Gl(benchmark::State& state) {
    report(state, inChild([] { return measureOneOff(pf::RendererChoice::Gl, OneOff::FirstDrawer); }));
}
void BM_FirstDrawer1080x1920Software(benchmark::State& state) {
    report(state, inChild([] { return measureOneOff(pf::RendererChoice::Software, OneOff::FirstDrawer); }));
}
void BM_BusyFrame1080x1920Software(benchmark::State& state) {
    report(state, inChild([] { return measureBusy(1080, 1920); }));
}
void BM_BusyFrame768x1024Software(benchmark::State& state) {
    report(state, inChild([] { return measureBusy(768, 1024); }));
}

// The busy frame's seven turned balls alone, on a 768×1024 screen, a little further turned each time: drawn
// by SDL's triangle filler and by our own, side by side in one run, with wall and CPU time per seven balls.
struct TurnedBalls {
    static constexpr int W = 768, H = 1024, BALL = 86, COUNT = 7;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* ball =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, BALL, BALL);
    double turn = 0;
    TurnedBalls() {
        std::vector<std::uint32_t> px(BALL * BALL);
        const double r = BALL / 2.0;
        for (int y = 0; y < BALL; ++y)
            for (int x = 0; x < BALL; ++x) {
                const double a = std::clamp(r - std::hypot(x + 0.5 - r, y + 0.5 - r), 0.0, 1.0);
                px[static_cast<size_t>(y) * BALL + x] = static_cast<std::uint32_t>(a * 255) << 24 | 0xE65A3Cu;
            }
        SDL_UpdateTexture(ball, nullptr, px.data(), BALL * 4);
        SDL_SetTextureBlendMode(ball, SDL_BLENDMODE_BLEND);
        SDL_FillRect(surface, nullptr, 0xFF406080u);
    }
    ~TurnedBalls() {
        SDL_DestroyTexture(ball);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // The corners of ball `i`, as the display list gives them.
    std::array<pf::Vertex, 4> corners(int i) const {
        const double angle = i * 0.7 + turn, c = std::cos(angle), s = std::sin(angle), h = BALL / 2.0;
        const double cx = 200 + i * 60, cy = 400 + (i % 3) * 80;
        const double local[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::array<pf::Vertex, 4> v{};
        for (int k = 0; k < 4; ++k)
            v[k] = pf::Vertex{static_cast<float>(cx + local[k][0] * c - local[k][1] * s),
                              static_cast<float>(cy + local[k][0] * s + local[k][1] * c),
                              255,
                              255,
                              255,
                              255,
                              uv[k][0],
                              uv[k][1]};
        return v;
    }
};

void BM_TurnedBalls768x1024Sdl(benchmark::State& state) {
    TurnedBalls t;
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        t.turn += 0.01;
        for (int i = 0; i < TurnedBalls::COUNT; ++i) {
            const std::array<pf::Vertex, 4> v = t.corners(i);
            SDL_RenderGeometry(t.sdl, t.ball, reinterpret_cast<const SDL_Vertex*>(v.data()), 4, indices, 6);
        }
        SDL_RenderFlush(t.sdl);
    }
}
void BM_TurnedBalls768x1024Ours(benchmark::State& state) {
    TurnedBalls t;
    pf::TurnedPictures turned;
    const SDL_Rect whole{0, 0, TurnedBalls::W, TurnedBalls::H};
    for (auto _ : state) {
        t.turn += 0.01;
        for (int i = 0; i < TurnedBalls::COUNT; ++i) {
            const std::array<pf::Vertex, 4> v = t.corners(i);
            turned.draw(t.sdl, t.surface, whole, whole, t.ball, SDL_BLENDMODE_BLEND, v.data());
        }
    }
}

BENCHMARK(BM_TurnedBalls768x1024Sdl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnedBalls768x1024Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayFrame1080x1920Gl)->Iterations(PLAY_FRAMES)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayFrame1080x1920Software)
    ->Iterations(PLAY_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRound1080x1920Gl)
    ->Iterations(FIRST_ROUND_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstRound1080x1920Software)
    ->Iterations(FIRST_ROUND_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstDrawer1080x1920Gl)
    ->Iterations(FIRST_DRAWER_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstDrawer1080x1920Software)
    ->Iterations(FIRST_DRAWER_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrame1080x1920Software)
    ->Iterations(BUSY_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrame768x1024Software)
    ->Iterations(BUSY_FRAMES)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
