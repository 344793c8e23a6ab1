// Drawing cost of a busy game frame on the software renderer, next to one plain full-screen texture copy
// on the same renderer, and the frame scheduler's cost per frame.
#include "BusyScene.h"
#include "utils/EnterFrameManager.h"
#include "utils/FrameFunction.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int W = 768, H = 1024;

void BM_BusyFrameSoftware(benchmark::State& state) {
    BusyScene s(W, H);
    s.buildBusy();
    s.drawFrame();
    for (auto _ : state)
        s.drawFrame();
}
BENCHMARK(BM_BusyFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_PlainFullScreenCopySoftware(benchmark::State& state) {
    BusyScene s(W, H);
    s.buildPlainCopy();
    s.drawFrame();
    for (auto _ : state)
        s.drawFrame();
}
BENCHMARK(BM_PlainFullScreenCopySoftware)->Unit(benchmark::kMillisecond);

// The yardstick with no display list at all: one SDL_RenderCopy of a full-screen texture.
void BM_RawSdlCopySoftware(benchmark::State& state) {
    BusyScene s(W, H);
    const BusyScene::Copier copier(s, SDL_BLENDMODE_BLEND);
    for (auto _ : state)
        copier.copy();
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
    for (auto _ : state)
        efm.tick();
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
