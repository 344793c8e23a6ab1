// How "--renderer auto" learns whether OpenGL runs on the CPU, side by side: asking a child process that
// starts SDL's video and an OpenGL renderer (what every launch did), against reading the answer an earlier
// launch kept for this display and driver. Wall time is what the launch waits; the child's CPU time is
// counted apart (child_cpu_ms), since the process CPU time of the benchmark does not include it.
#include "platform/sdl/RendererMemo.h"
#include "platform/sdl/RendererPicker.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

double childCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool startVideo() {
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

void BM_ProbeOpenGlInChild(benchmark::State& state) {
    // With no display, the offscreen driver (OpenGL through EGL) stands in, as in the game.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::fflush(stderr);
    const double before = childCpuMs();
    std::string gl;
    for (auto _ : state) {
        pf::RendererChoice choice = pf::RendererPicker::probe(startVideo, &gl);
        benchmark::DoNotOptimize(choice);
    }
    state.counters["child_cpu_ms"] = benchmark::Counter((childCpuMs() - before) / state.iterations());
    state.SetLabel(gl);
}

void BM_RecallKeptChoice(benchmark::State& state) {
    const std::string file = (std::filesystem::temp_directory_path() / "bench-renderer-choice").string();
    // A display this process can name, so an identity can be formed wherever the benchmark runs.
    const std::string socket = file + "-socket";
    std::FILE* touched = std::fopen(socket.c_str(), "w");
    if (touched) std::fclose(touched);
    setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    pf::RendererMemo::remember(file, pf::RendererMemo::identity(), {true, "llvmpipe"});
    for (auto _ : state) {
        // What a launch does: form the identity of its display and driver, then read the kept answer.
        auto answer = pf::RendererMemo::recall(file, pf::RendererMemo::identity());
        benchmark::DoNotOptimize(answer);
    }
    unsetenv("WAYLAND_DISPLAY");
    std::filesystem::remove(file);
    std::filesystem::remove(socket);
}

} // namespace

BENCHMARK(BM_ProbeOpenGlInChild)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(10);
BENCHMARK(BM_RecallKeptChoice)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK_MAIN();
