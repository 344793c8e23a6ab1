// Drawing cost of a busy game frame on the software renderer, next to one plain full-screen texture copy
// on the same renderer, and the frame scheduler's cost per frame.
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlRenderer.h"
#include "utils/EnterFrameManager.h"
#include "utils/FrameFunction.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int W = 768, H = 1024;

std::vector<std::uint8_t> gradient(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = 120;
            p[3] = 255;
        }
    return px;
}

std::vector<std::uint8_t> disc(int size) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
            auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = 230; p[1] = 90; p[2] = 60;
            p[3] = static_cast<std::uint8_t>(std::clamp(r - d, 0.0, 1.0) * 255);
        }
    return px;
}

struct Scene {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    pf::SdlRenderer renderer{sdl};
    pf::SdlFontEngine fonts;
    pf::TextureSource backgroundPixels{W, H, 1, gradient(W, H)};
    pf::TextureSource ballPixels{86, 86, 1, disc(86)};
    pf::Stage stage{W, H};
    pf::RenderList list;
    std::vector<std::unique_ptr<pf::DisplayObject>> objects;

    Scene() {
        pf::FontEngine::setCurrent(&fonts);
        pf::FontRegistry::registerFont("notoel", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0);
    }
    ~Scene() {
        objects.clear();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    template <class T, class... A> T* add(A&&... a) {
        auto o = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = o.get();
        stage.addChild(raw);
        objects.push_back(std::move(o));
        return raw;
    }
    void buildBusy() {
        add<pf::Image>(pf::Texture(&backgroundPixels));
        auto* figure = add<pf::Shape>();
        std::vector<pf::Point> outline;
        for (int i = 0; i < 40; ++i) {
            const double a = 2 * std::numbers::pi * i / 40, r = i % 2 ? 330 : 300;
            outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        figure->fillPolygon(outline, 0xE7E6DA);
        figure->setPosition(384, 512);
        figure->setRotation(0.3);
        for (int i = 0; i < 7; ++i) {
            auto* ball = add<pf::Image>(pf::Texture(&ballPixels));
            ball->setPivot(43, 43);
            ball->setPosition(200 + i * 60, 400 + (i % 3) * 80);
            ball->setRotation(i * 0.7);
        }
        for (int i = 0; i < 20; ++i) add<pf::Quad>(24, 24, 0x101010)->setPosition(20 + i * 36, 950);
        for (int i = 0; i < 10; ++i) {
            auto* t = add<pf::TextField>(300, 40, "Best score: " + std::to_string(100 + i));
            t->setPosition(20 + (i % 2) * 400, 40 + i * 30);
        }
    }
    void buildPlainCopy() { add<pf::Image>(pf::Texture(&backgroundPixels)); }
    void drawFrame() {
        list.clear();
        pf::RenderContext ctx(list);
        pf::RenderState state;
        stage.render(ctx, state);
        renderer.clear(0);
        renderer.draw(list);
        renderer.present();
    }
};

void BM_BusyFrameSoftware(benchmark::State& state) {
    Scene s;
    s.buildBusy();
    s.drawFrame();
    for (auto _ : state) s.drawFrame();
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_PlainFullScreenCopySoftware(benchmark::State& state) {
    Scene s;
    s.buildPlainCopy();
    s.drawFrame();
    for (auto _ : state) s.drawFrame();
}
BENCHMARK(BM_PlainFullScreenCopySoftware)->Unit(benchmark::kMillisecond);

// The yardstick with no display list at all: one SDL_RenderCopy of a full-screen texture.
void BM_RawSdlCopySoftware(benchmark::State& state) {
    Scene s;
    SDL_Texture* tex = SDL_CreateTexture(s.sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, W, H);
    SDL_UpdateTexture(tex, nullptr, s.backgroundPixels.pixels().data(), W * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_RenderClear(s.sdl);
        SDL_RenderCopy(s.sdl, tex, nullptr, nullptr);
        SDL_RenderPresent(s.sdl);
    }
    SDL_DestroyTexture(tex);
}
BENCHMARK(BM_RawSdlCopySoftware)->Unit(benchmark::kMillisecond);

void BM_SchedulerTenGroupsOfFive(benchmark::State& state) {
    EnterFrameManager efm(nullptr);
    long counter = 0;
    std::vector<std::unique_ptr<FrameFunction>> funcs;
    for (unsigned rate : {60u, 30u, 20u, 15u, 12u, 10u, 6u, 5u, 2u, 1u})
        for (int i = 0; i < 5; ++i) {
            funcs.push_back(std::make_unique<FrameFunction>([&counter] { ++counter; }));
            efm.addFunction(rate, funcs.back().get());
        }
    for (auto _ : state) efm.tick();
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SchedulerTenGroupsOfFive);

} // namespace

int main(int argc, char** argv) {
    SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
    SDL_Init(SDL_INIT_EVENTS);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
