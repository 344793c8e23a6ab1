// Rendering a replay into a clip: the whole `brimvex replay FILE --out clip.mp4` command as a process
// (start, opening the video module, loading, the round played back, drawn, mixed and encoded), beside the
// bare cost of the encoder fed the same number of blank pictures and silence, in the same run. Wall time is
// what counts (the encoder works on threads of its own); the CPU time of all threads is given beside it.
// `speed` is the clip's length over the wall time: how many times faster than real time it renders.
#include "platform/video/EncoderThread.h"
#include "platform/video/ffmpeg/FfmpegVideoEncoder.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecord.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int CLIP_W = 540, CLIP_H = 960, FPS = 30, SAMPLE_RATE = 48000;
constexpr double TAIL_SECONDS = 1.5;
// A bot round of level 0 of about twenty seconds.
constexpr const char* ROUND = " sim --level 0 --seed 5 --rounds 1 --bot --max-time 20";

fs::path workDir() {
    return fs::temp_directory_path() / ("bench-clip-" + std::to_string(::getpid()));
}

int run(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The recorded round, made once; empty when it could not be.
const std::string& replayFile(ReplayRecord& record) {
    static std::string path;
    static ReplayRecord kept;
    if (path.empty()) {
        fs::create_directories(workDir());
        const fs::path dir = workDir() / "rec";
        if (run(std::string(BRIMVEX_BINARY) + ROUND + " --record " + dir.string() + " >/dev/null") == 0) {
            std::string error;
            const std::string file = (dir / "level0-round0001.bvr").string();
            if (ReplayFile::read(file, kept, error)) path = file;
        }
    }
    record = kept;
    return path;
}

// The clip's pictures for a round: a game frame in every 60 / fps, then the tail.
long clipFrames(const ReplayRecord& r, int fps) {
    const long step = 60 / fps;
    return (long(r.frames) + step - 1) / step + long(TAIL_SECONDS * fps);
}
int fpsOf(const std::string& extension) {
    return extension == ".gif" ? 15 : FPS;
}

double childCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void report(benchmark::State& state, long frames, int fps, double cpu) {
    const double seconds = double(frames) / fps;
    state.SetItemsProcessed(frames * long(state.iterations()));
    state.counters["clipSeconds"] = seconds;
    state.counters["cpuSecondsAllThreads"] = cpu / double(state.iterations());
    state.counters["speed"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ClipCommand(benchmark::State& state, std::string extension) {
    ReplayRecord record;
    const std::string& file = replayFile(record);
    if (file.empty()) {
        state.SkipWithError("no recorded round");
        return;
    }
    const fs::path out = workDir() / ("clip" + extension);
    const std::string command = std::string(BRIMVEX_BINARY) + " replay " + file + " --out " + out.string() +
                                " --profile " + (workDir() / "profile.db").string() + " 2>/dev/null";
    double cpu = 0;
    for (auto _ : state) {
        const double before = childCpuSeconds();
        if (run(command) != 0) {
            state.SkipWithError("the clip command failed");
            return;
        }
        cpu += childCpuSeconds() - before;
    }
    report(state, clipFrames(record, fpsOf(extension)), fpsOf(extension), cpu);
}

// The encoder alone, as the command drives it (on its thread), fed blank pictures of the size the game
// draws and silence.
void BM_EncoderBlankFrames(benchmark::State& state, std::string extension) {
    ReplayRecord record;
    replayFile(record);
    const int fps = fpsOf(extension);
    const long frames = record.frames ? clipFrames(record, fps) : 690;
    const std::vector<std::uint8_t> blank(std::size_t(CLIP_W) * CLIP_H * 4, 0x30);
    const std::vector<float> silence(std::size_t(SAMPLE_RATE / fps) * 2, 0.0f);
    const fs::path out = workDir() / ("blank" + extension);
    fs::create_directories(workDir());
    double cpu = 0;
    for (auto _ : state) {
        const std::clock_t before = std::clock();
        pf::FfmpegVideoEncoder encoder;
        if (!encoder.open(out.string(), CLIP_W, CLIP_H, fps, SAMPLE_RATE)) {
            state.SkipWithError(encoder.error().c_str());
            return;
        }
        pf::EncoderThread thread(encoder);
        for (long f = 0; f < frames; ++f)
            thread.add(blank.data(), CLIP_W, CLIP_H, CLIP_W * 4, pf::VideoEncoder::PixelOrder::Bgra,
                       silence.data(), silence.size() / 2);
        if (!thread.finish()) {
            state.SkipWithError(thread.error().c_str());
            return;
        }
        cpu += double(std::clock() - before) / CLOCKS_PER_SEC;
    }
    report(state, frames, fps, cpu);
}

} // namespace

// Side by side, container by container: the whole command, then the encoder alone.
BENCHMARK_CAPTURE(BM_ClipCommand, mp4, std::string(".mp4"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_EncoderBlankFrames, mp4, std::string(".mp4"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ClipCommand, webm, std::string(".webm"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_EncoderBlankFrames, webm, std::string(".webm"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_ClipCommand, gif, std::string(".gif"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_EncoderBlankFrames, gif, std::string(".gif"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(workDir(), ignored);
    return 0;
}
