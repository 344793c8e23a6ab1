// What the online services cost a frame: one tick with nothing queued, and one while a queued round waits
// out its backoff (the server cannot be reached). Both with a signed-in player kept in a profile file.
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/OnlineStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Nothing listens on port 9 of 127.0.0.1 here (discard is not served): every try is refused at once.
constexpr const char* SERVER = "http://127.0.0.1:9";

std::string freshProfile(const char* name) {
    const fs::path p = fs::temp_directory_path() / (std::string("brimvex-bench-online-") + name + "-" + std::to_string(::getpid()) + ".db");
    fs::remove(p);
    pf::OnlineStore(p.string()).savePlayer(SERVER, {"bench-player", "bench-secret-not-a-real-one"});
    return p.string();
}

void BM_OnlineTickNothingQueued(benchmark::State& state) {
    const std::string profile = freshProfile("idle");
    pf::OnlineGameServices services(SERVER, profile, pf::HttpClient::makeSystem());
    services.tick(); // the first look at the store finds it empty
    for (auto _ : state) services.tick();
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
    for (auto _ : state) services.tick();
    state.counters["queued"] = static_cast<double>(services.pendingRequests());
    fs::remove(profile);
}
BENCHMARK(BM_OnlineTickRoundWaiting);

} // namespace

BENCHMARK_MAIN();
