// What the online services cost a frame: one tick with nothing queued, and one while a queued round waits
// out its backoff (the server cannot be reached). Both with a signed-in player kept in a profile file.
// And the time from a round's end (its record handed over) to the server's answer with its rank, against
// a local brimvex-server on SQLite that re-plays the round first.
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/OnlineStore.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecord.h"
#include "support/ChildRun.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Nothing listens on port 9 of 127.0.0.1 here (discard is not served): every try is refused at once.
constexpr const char* SERVER = "http://127.0.0.1:9";

std::string freshProfile(const char* name) {
    const fs::path p = fs::temp_directory_path() / (std::string("brimvex-bench-online-") + name + "-" +
                                                    std::to_string(::getpid()) + ".db");
    fs::remove(p);
    pf::OnlineStore(p.string()).savePlayer(SERVER, {"bench-player", "bench-secret-not-a-real-one"});
    return p.string();
}

void BM_OnlineTickNothingQueued(benchmark::State& state) {
    const std::string profile = freshProfile("idle");
    pf::OnlineGameServices services(SERVER, profile, pf::HttpClient::makeSystem());
    services.tick(); // the first look at the store finds it empty
    for (auto _ : state)
        services.tick();
    fs::remove(profile);
}
BENCHMARK(BM_OnlineTickNothingQueued);

void BM_OnlineTickRoundWaiting(benchmark::State& state) {
    const std::string profile = freshProfile("waiting");
    pf::OnlineGameServices services(SERVER, profile, pf::HttpClient::makeSystem());
    pf::OnlineStore(profile).enqueue(SERVER, {0, "POST", "/v1/rounds?ticket=t", "application/octet-stream",
                                              std::string(400, 'r'), "round"});
    // The first try goes out and is refused; from then on each tick waits out the backoff.
    services.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    services.tick();
    for (auto _ : state)
        services.tick();
    state.counters["queued"] = static_cast<double>(services.pendingRequests());
    fs::remove(profile);
}
BENCHMARK(BM_OnlineTickRoundWaiting);

void BM_RoundEndToRank(benchmark::State& state) {
    ServerProcess server;
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("brimvex-bench-rank-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    pf::OnlineGameServices services(server.url(), "", pf::HttpClient::makeSystem());
    auto tickUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 200000 && !done(); ++i) {
            services.tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    };
    services.signIn();
    services.prepareRound(0);
    if (!tickUntil([&] { return services.ticketsFor(0) > 0; })) {
        state.SkipWithError("no ticket");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        tickUntil([&] { return services.ticketsFor(0) > 0; });
        const std::uint64_t seed = services.takeRoundSeed(0).value_or(0);
        const fs::path out = dir / std::to_string(seed);
        runChild({BRIMVEX_BINARY, "sim", "--level", "0", "--seed", std::to_string(seed), "--rounds", "1",
                  "--bot", "--record", out.string()},
                 {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
        ReplayRecord record;
        std::string error;
        ReplayFile::read(fs::directory_iterator(out)->path().string(), record, error);
        const std::vector<std::uint8_t> bytes = ReplayFile::encode(record);
        state.ResumeTiming();
        services.roundRecorded(0, record.seed, bytes);
        tickUntil([&] { return services.pendingRequests() == 0; });
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RoundEndToRank)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
