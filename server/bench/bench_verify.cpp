// One round's verification as the server does it (its record decoded and played again in the process, on
// the thread's own RoundContext), beside the same round played headless by the simulator's bot, which is
// the run that recorded it; and the verification on four threads at once. A one-minute round of the first
// level. `realTimePerCore` is the round's played seconds per CPU second of the check; `realTimeAllThreads`
// the played seconds the four threads check together per second of wall time.
#include "InProcessVerifier.h"
#include "ServerContext.h"
#include "ServerSetup.h"

#include "app/GlobalProfile.h"
#include "app/Simulator.h"
#include "platform/audio/SilentAudioDevice.h"
#include "replay/ReplayFile.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr double ONE_MINUTE = 60;
// A seed on which the bot plays the whole minute, then gives up and steers for the spikes.
constexpr std::uint64_t SEED = 4;
constexpr auto TIMEOUT = std::chrono::seconds(30);

const LevelTemplate* firstLevel() {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        ServerContext context;
        std::string error;
        if (!ServerSetup::readLevels(BRIMVEX_RES_DIR, context, error))
            std::fprintf(stderr, "bench_verify: %s\n", error.c_str());
        GlobalProfile::open("");
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    }
    return ConfigParser::getInstance().getLevel(0);
}

Simulator::Options botMinute() {
    Simulator::Options o;
    o.seed = SEED;
    o.bot = true;
    o.rounds = 1;
    o.maxTime = ONE_MINUTE;
    return o;
}

struct Round {
    std::vector<std::uint8_t> bytes;
    ReplayRecord record;
};

const Round& recordedMinute() {
    static Round round;
    if (round.bytes.empty() && firstLevel()) {
        Simulator sim(*firstLevel(), botMinute());
        sim.play();
        round.record = sim.lastRecord();
        round.bytes = ReplayFile::encode(round.record);
    }
    return round;
}

double playedSeconds(const ReplayRecord& r) {
    return r.fps ? static_cast<double>(r.frames) / r.fps : 0;
}

void countRounds(benchmark::State& state, const ReplayRecord& record) {
    state.SetItemsProcessed(static_cast<long>(state.iterations()) * record.frames);
    state.counters["roundSeconds"] = playedSeconds(record);
    state.counters["realTimePerCore"] = benchmark::Counter(
        playedSeconds(record) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlayOneMinuteRoundInSim(benchmark::State& state) {
    if (!firstLevel()) return state.SkipWithError("no level configuration");
    const Round& round = recordedMinute();
    for (auto _ : state) {
        Simulator sim(*firstLevel(), botMinute());
        sim.play();
        if (sim.lastRecord().frames != round.record.frames) return state.SkipWithError("another round");
    }
    countRounds(state, round.record);
}

void BM_VerifyOneMinuteRound(benchmark::State& state) {
    if (!firstLevel()) return state.SkipWithError("no level configuration");
    const Round& round = recordedMinute();
    InProcessVerifier verifier(TIMEOUT);
    for (auto _ : state) {
        std::string error;
        const std::optional<ReplayOutcome> played = verifier.replay(round.bytes, error);
        if (!played || played->score != round.record.score || played->frames != round.record.frames)
            return state.SkipWithError("the round did not end as recorded");
    }
    countRounds(state, round.record);
}

void BM_VerifyOneMinuteRoundOnThreads(benchmark::State& state) {
    static const Round* round = nullptr;
    // The first thread makes the round; the others wait at the start line until it has.
    if (state.thread_index() == 0) round = firstLevel() ? &recordedMinute() : nullptr;
    InProcessVerifier verifier(TIMEOUT);
    for (auto _ : state) {
        if (!round) return state.SkipWithError("no level configuration");
        std::string error;
        const std::optional<ReplayOutcome> played = verifier.replay(round->bytes, error);
        if (!played || played->score != round->record.score) return state.SkipWithError("another ending");
    }
    // Played seconds checked per wall second by all the threads together.
    if (round)
        state.counters["realTimeAllThreads"] =
            benchmark::Counter(playedSeconds(round->record) * static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_PlayOneMinuteRoundInSim)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyOneMinuteRound)->Unit(benchmark::kMillisecond);
// Wall time: how many rounds four verification threads get through together.
BENCHMARK(BM_VerifyOneMinuteRoundOnThreads)->Unit(benchmark::kMillisecond)->Threads(4)->UseRealTime();

BENCHMARK_MAIN();
