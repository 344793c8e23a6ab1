// soundgen: synthesises every sound the game ships and writes <out>/<id>.mp3.
//
//   soundgen OUT_DIR [--stats] [--jobs N] [--only ID]...
//
// --stats prints the length, peak and RMS level of every sound, since nobody can listen to a build.

#include "Mp3Encoder.h"
#include "SoundCatalogue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <mutex>
#include <sched.h>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

// Music pieces rendered at the same time: each holds about 70 MB of signal while it renders, so eight at
// once keep the pieces within about 560 MB while the other threads make the effects. Each piece is made
// on its own from its own seed, so the files are the same however many render together.
constexpr std::ptrdiff_t MUSIC_PIECE_MB = 70;
constexpr std::ptrdiff_t MUSIC_MEMORY_CAP_MB = 600;
constexpr std::ptrdiff_t MUSIC_AT_ONCE = MUSIC_MEMORY_CAP_MB / MUSIC_PIECE_MB;

constexpr int LARGE_BLOCK_BYTES = 1 << 20;

// The cores this process may run on (taskset and containers narrow them), not all the machine has.
unsigned usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Options {
    std::string outDir;
    bool stats = false;
    unsigned jobs = 0;
    std::vector<std::string> only;
};

struct Result {
    std::string id;
    double seconds = 0, peak = 0, rms = 0, millis = 0;
    std::string error;
};

double toDb(double level) {
    return level > 0 ? 20 * std::log10(level) : -999.0;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stats") {
            options.stats = true;
        } else if (arg == "--jobs" && i + 1 < argc) {
            options.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (arg == "--only" && i + 1 < argc) {
            options.only.emplace_back(argv[++i]);
        } else if (options.outDir.empty() && !arg.starts_with("--")) {
            options.outDir = arg;
        } else {
            return false;
        }
    }
    return !options.outDir.empty();
}

Result make(const SoundEntry& entry, const std::string& outDir) {
    const auto start = std::chrono::steady_clock::now();
    Result result;
    result.id = entry.id;
    Signal signal = entry.render();
    if (!signal.isLooping()) signal.fadeEdges(0.001, 0.005);
    signal.normalise(static_cast<float>(std::pow(10.0, entry.peakDb / 20.0)));
    result.seconds = signal.getSeconds();
    result.peak = signal.getPeak();
    result.rms = signal.getRms();
    const int kbps = entry.music ? SoundCatalogue::MUSIC_KBPS : SoundCatalogue::EFFECT_KBPS;
    Mp3Encoder::write(signal, outDir + "/" + entry.id + ".mp3", kbps, result.error);
    result.millis =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR [--stats] [--jobs N] [--only ID]...\n");
        return 2;
    }
    // Signals are large and short-lived: with a fixed threshold every one is mapped on its own and given back
    // whole when freed, where the allocator's sliding threshold would keep them in heaps that only grow.
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
    std::error_code ec;
    std::filesystem::create_directories(options.outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", options.outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::vector<SoundEntry> entries = SoundCatalogue::all();
    if (!options.only.empty())
        std::erase_if(entries, [&](const SoundEntry& e) {
            return std::find(options.only.begin(), options.only.end(), e.id) == options.only.end();
        });
    // The long music pieces go first so that no thread is left alone with one at the end; but each piece
    // holds several signals of its whole length, so only a few render at once while the other threads
    // make the effects.
    std::stable_partition(entries.begin(), entries.end(), [](const SoundEntry& e) { return e.music; });
    const std::size_t musicCount = static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [](const SoundEntry& e) { return e.music; }));

    const auto start = std::chrono::steady_clock::now();
    std::vector<Result> results(entries.size());
    std::atomic<std::size_t> nextMusic{0};
    std::atomic<std::size_t> nextEffect{musicCount};
    std::counting_semaphore<> musicSlots(MUSIC_AT_ONCE);
    const unsigned threads =
        std::min<unsigned>(options.jobs ? options.jobs : usableCores(),
                           static_cast<unsigned>(std::max<std::size_t>(1, entries.size())));
    auto renderMusic = [&] {
        const std::size_t i = nextMusic.fetch_add(1);
        if (i < musicCount) results[i] = make(entries[i], options.outDir);
        musicSlots.release();
    };
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (;;) {
                    if (nextMusic < musicCount && musicSlots.try_acquire()) {
                        renderMusic();
                        continue;
                    }
                    if (const std::size_t i = nextEffect.fetch_add(1); i < entries.size()) {
                        results[i] = make(entries[i], options.outDir);
                        continue;
                    }
                    if (nextMusic >= musicCount) break;
                    musicSlots.acquire();
                    renderMusic();
                }
            });
    }
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int failures = 0;
    for (const Result& r : results) {
        if (!r.error.empty()) {
            std::fprintf(stderr, "soundgen: %s: %s\n", r.id.c_str(), r.error.c_str());
            ++failures;
        }
        if (options.stats)
            std::printf("%-22s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  %7.0f ms\n", r.id.c_str(), r.seconds,
                        toDb(r.peak), toDb(r.rms), r.millis);
    }
    std::printf("soundgen: %zu sounds in %.1f s on %u threads\n", results.size(), total, threads);
    return failures ? 1 : 0;
}
