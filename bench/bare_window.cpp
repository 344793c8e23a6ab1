// The yardstick for the game's start-up: the least an SDL program does before it shows a frame. It opens a
// window of the size the game would open (same share of the desktop, same shape), creates a renderer the
// way the game does, clears and presents once, and leaves as the game leaves once its first interactive
// frame is shown: output flushed, then _Exit, with the window and the renderer going with the process.
// scripts/measure-startup runs it and the game alternately, on the renderer the game chose.
// Options: --screen WxH (the window's shape, as the game's --screen), --software (SDL's software
// renderer, as the game takes where OpenGL runs on the CPU), --idle SECONDS (after the first frame, the
// least an idle loop does for that long before leaving: its events pumped, paced to 60 frames a second
// the way the game paces its frames; the yardstick for the idle menu's CPU time).
#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double WINDOW_SHARE_OF_DESKTOP = 0.85;
constexpr int FALLBACK_DESKTOP_HEIGHT = 1080;
constexpr double DEFAULT_ASPECT = 0.75;

struct Options {
    int screenWidth = 0;
    int screenHeight = 0;
    bool software = false;
    double idleSeconds = 0;
};

constexpr unsigned IDLE_FRAMES_PER_SECOND = 60;

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--software") == 0) {
            o.software = true;
        } else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) {
            o.idleSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &o.screenWidth, &o.screenHeight) != 2 || o.screenWidth <= 0 ||
                o.screenHeight <= 0)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// The game's window: 85 % of the usable desktop height in the screen's shape, narrowed to the desktop.
void windowSize(const Options& o, int& ww, int& wh) {
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    const int dh = usable.h > 0 ? usable.h : FALLBACK_DESKTOP_HEIGHT;
    const double aspect = o.screenWidth > 0 ? double(o.screenWidth) / o.screenHeight : DEFAULT_ASPECT;
    wh = static_cast<int>(dh * WINDOW_SHARE_OF_DESKTOP);
    ww = static_cast<int>(std::lround(wh * aspect));
    if (usable.w > 0 && ww > usable.w * WINDOW_SHARE_OF_DESKTOP) {
        ww = static_cast<int>(usable.w * WINDOW_SHARE_OF_DESKTOP);
        wh = static_cast<int>(std::lround(ww / aspect));
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bare_window [--screen WxH] [--software] [--idle SECONDS]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHintWithPriority("SDL_FRAMEBUFFER_ACCELERATION", "0", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    int ww = 0, wh = 0;
    windowSize(options, ww, wh);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww,
                                          wh, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
    pf::FramePacer pacer;
    pacer.start();
    const auto idleFrames = static_cast<unsigned long>(options.idleSeconds * IDLE_FRAMES_PER_SECOND);
    bool quit = false;
    for (unsigned long f = 0; f < idleFrames && !quit; ++f) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            quit = quit || event.type == SDL_QUIT;
        pacer.waitForNextFrame(IDLE_FRAMES_PER_SECOND);
    }
    std::fflush(nullptr);
    std::_Exit(0);
}
