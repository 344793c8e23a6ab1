// Simulated frames per second: whole rounds of the first level, spikes and bonuses on, with one ball and
// with seven, with and without the simulated player turning the figure, and the triangle level with the
// player. Items are frames.
#include "app/GlobalProfile.h"
#include "app/Simulator.h"
#include "platform/audio/SilentAudioDevice.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The parser is static, so the file is read on the first call only and later calls just look up
// the id. Callers test the result for null before using it.
const LevelTemplate* shippedLevel(unsigned id) {
    static ConfigParser parser;
    static bool tried = false;
    if (!tried) {
        // Set before parsing, so a file that fails to parse is reported once and not read again by
        // the next benchmark.
        tried = true;
        std::string error;
        if (!parser.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error))
            std::fprintf(stderr, "bench_sim: %s\n", error.c_str());
    }
    return parser.getLevel(id);
}

const LevelTemplate* firstLevel() {
    return shippedLevel(0);
}

// The first level with every ball template repeated to `balls` balls.
const LevelTemplate& levelWithBalls(unsigned balls) {
    // Owns each level built here until the program ends. The vector may move its pointers as it
    // grows, but the levels stay put, so references returned earlier remain valid.
    static std::vector<std::unique_ptr<LevelTemplate>> made;
    // Dereferenced unchecked: the caller must already have found that firstLevel() is not null, as
    // simulate() does.
    const LevelTemplate& base = *firstLevel();
    LevelTemplate::Attributes a;
    a.id = base.getId();
    a.type = base.getType();
    a.form = base.getForm();
    a.count = base.getCount();
    a.random = base.isRandom();
    // Only the first ball template is copied, so 7 gives seven equal entries whatever other balls
    // the level lists. The level must have at least one.
    std::vector<BallTemplate> templates(balls, base.getBalls().front());
    made.push_back(std::make_unique<LevelTemplate>(a, templates, std::map<unsigned, HitTemplate>{}, false,
                                                   base.getRBonusesList(), base.getRSpikesList(),
                                                   base.getStuffThemes(), base.getStuffBalls()));
    return *made.back();
}

void simulateLevel(benchmark::State& state, const LevelTemplate& level, bool bot) {
    // Seeds restart at 1 on each call and go up by one per round, so cases with equal iteration
    // counts play the same seeds, with or without the bot.
    std::uint64_t seed = 1;
    long frames = 0, hits = 0;
    for (auto _ : state) {
        Simulator::Options options;
        options.seed = seed++;
        options.bot = bot;
        options.rounds = 1;
        Simulator sim(level, options);
        const Simulator::Summary s = sim.play();
        frames += static_cast<long>(s.frames);
        hits += static_cast<long>(s.hits);
    }
    // With frames as items, the reported items per second are simulated frames per second, while
    // the time column stays per round.
    state.SetItemsProcessed(frames);
    // An average over the rounds: 1200, 1500 and 900 frames in three iterations give 3600 / 3 =
    // 1200.
    state.counters["framesPerRound"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
    state.counters["hitsPerRound"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
    // Done after the loop, when each round's Simulator has already been destroyed.
    SoundManager::setInstance(nullptr);
}

void simulate(benchmark::State& state, unsigned balls, bool bot) {
    GlobalProfile::open("");
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    if (!firstLevel()) {
        state.SkipWithError("no level configuration");
        return;
    }
    simulateLevel(state, levelWithBalls(balls), bot);
}

void BM_OneBall(benchmark::State& state) {
    simulate(state, 1, false);
}
void BM_SevenBalls(benchmark::State& state) {
    simulate(state, 7, false);
}
void BM_OneBallWithBot(benchmark::State& state) {
    simulate(state, 1, true);
}
void BM_SevenBallsWithBot(benchmark::State& state) {
    simulate(state, 7, true);
}

// The narrow triangle of the fifth level, whose walls sweep fastest past the ball as the bot turns it.
void BM_TriangleLevelWithBot(benchmark::State& state) {
    GlobalProfile::open("");
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    // Ids count from 0, so 4 is the fifth level. It is played as shipped, with its own balls.
    if (!shippedLevel(4)) {
        state.SkipWithError("no level configuration");
        return;
    }
    simulateLevel(state, *shippedLevel(4), true);
}

BENCHMARK(BM_OneBall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenBalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneBallWithBot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SevenBallsWithBot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleLevelWithBot)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
