// Checking a recorded five-minute round: the replay read from its file bytes and played headless, beside
// the bot playing the same round the first time (the recording run), and the whole `brimvex replay
// --check` command as a process (start, configuration, replay, report). Items are frames.
#include "app/GlobalProfile.h"
#include "app/Simulator.h"
#include "platform/audio/SilentAudioDevice.h"
#include "replay/RecordCheck.h"
#include "replay/ReplayFile.h"
#include "spikes/Game.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>

namespace {

constexpr double FIVE_MINUTES = 300;
// A seed whose bot round on the first level lasts the whole five minutes.
constexpr std::uint64_t SEED = 2;

const LevelTemplate* firstLevel() {
    static ConfigParser parser;
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::string error;
        if (!parser.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error))
            std::fprintf(stderr, "bench_replay: %s\n", error.c_str());
    }
    return parser.getLevel(0);
}

Simulator::Options botRound() {
    Simulator::Options o;
    o.seed = SEED;
    o.bot = true;
    o.rounds = 1;
    o.maxTime = FIVE_MINUTES;
    return o;
}

// The bot's round of about five minutes (it plays until the giving-up time, then steers for the spikes).
const std::vector<std::uint8_t>& recordedFile() {
    static std::vector<std::uint8_t> bytes;
    if (bytes.empty()) {
        Simulator sim(*firstLevel(), botRound());
        sim.play();
        bytes = ReplayFile::encode(sim.lastRecord());
    }
    return bytes;
}

bool setUp(benchmark::State& state) {
    GlobalProfile::open("");
    static bool pictures = false;
    if (!pictures) {
        // As the command plays: with the pictures, whose sizes the balls take.
        pictures = true;
        Resources::setRoot(BRIMVEX_RES_DIR);
        Simulator::loadPictures();
    }
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    if (firstLevel()) return true;
    state.SkipWithError("no level configuration");
    return false;
}

void BM_RecordFiveMinuteRoundWithBot(benchmark::State& state) {
    if (!setUp(state)) return;
    long frames = 0;
    for (auto _ : state) {
        Simulator sim(*firstLevel(), botRound());
        sim.play();
        frames += sim.lastRecord().frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["framesPerRound"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}

void BM_CheckFiveMinuteRound(benchmark::State& state) {
    if (!setUp(state)) return;
    const std::vector<std::uint8_t>& bytes = recordedFile();
    long frames = 0;
    bool matched = true;
    for (auto _ : state) {
        ReplayRecord record;
        std::string error;
        if (!ReplayFile::decode(bytes, record, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        RecordCheck check(*firstLevel(), record);
        matched = matched && check.play().matches;
        frames += record.frames;
    }
    if (!matched) state.SkipWithError("the replay did not match its record");
    state.SetItemsProcessed(frames);
    state.counters["fileBytes"] = benchmark::Counter(static_cast<double>(bytes.size()));
    state.counters["framesPerRound"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
}

void BM_CheckCommandFiveMinuteRound(benchmark::State& state) {
    if (!setUp(state)) return;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bench-replay-" + std::to_string(getpid()) + ".bvr");
    std::string error;
    ReplayRecord record;
    ReplayFile::decode(recordedFile(), record, error);
    ReplayFile::write(file.string(), record, error);
    const std::string cmd = std::string(BRIMVEX_BINARY) + " replay --check " + file.string() + " > /dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("the command did not report a match");
            break;
        }
    }
    std::filesystem::remove(file);
}

// A minute of a finger dragging to and fro every frame, as the game turns the figure for it (whole steps
// from the rounded travel), coded and written as a file and read back; beside it a minute of the bot,
// which turns to any angle at all. The counters give each one's file size per minute of play.
ReplayRecord draggedMinute() {
    ReplayRecord r;
    r.fps = 60;
    r.frames = 3600;
    double angle = 0, lastTravel = 0;
    TurnWriter writer;
    writer.start(0);
    for (std::uint32_t f = 0; f < r.frames; ++f) {
        const double travel = 120 * std::sin(f / 23.0) + 40 * std::sin(f / 7.3) + 0.37 * f;
        angle = std::remainder(angle + (std::round(travel * Game::TURN_STEPS_PER_POINT) -
                                        std::round(lastTravel * Game::TURN_STEPS_PER_POINT)) *
                                           Game::TURN_STEP,
                               2 * std::numbers::pi);
        lastTravel = travel;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &angle, sizeof bits);
        writer.write(bits, r.turns);
    }
    return r;
}

void codeAndRead(benchmark::State& state, const ReplayRecord& record) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = ReplayFile::encode(record);
        ReplayRecord back;
        std::string error;
        if (!ReplayFile::decode(file, back, error) || back != record) {
            state.SkipWithError("the file did not read back the same");
            return;
        }
        bytes = file.size();
    }
    state.SetItemsProcessed(static_cast<long>(state.iterations()) * record.frames);
    state.counters["fileBytesPerMinute"] =
        benchmark::Counter(static_cast<double>(bytes) * 3600 / record.frames);
}

void BM_FileOfADraggedMinute(benchmark::State& state) {
    codeAndRead(state, draggedMinute());
}

void BM_FileOfTheBotsFiveMinutes(benchmark::State& state) {
    if (!setUp(state)) return;
    ReplayRecord record;
    std::string error;
    ReplayFile::decode(recordedFile(), record, error);
    codeAndRead(state, record);
}

BENCHMARK(BM_FileOfADraggedMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FileOfTheBotsFiveMinutes)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RecordFiveMinuteRoundWithBot)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_CheckFiveMinuteRound)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// A child process's CPU time is not the benchmark's own: this one reports wall time only.
BENCHMARK(BM_CheckCommandFiveMinuteRound)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
