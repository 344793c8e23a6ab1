// What the online services cost a frame: one tick with nothing queued, and one while a queued round waits
// out its backoff (the server cannot be reached). Both with a signed-in player kept in a profile file.
// And the time from a round's end (its record handed over) to the server's answer with its rank, against
// a local brimvex-server on SQLite that re-plays the round first, and on to the player's row in the
// board the leaderboard pop-up draws. And the real game's menu frame (the program itself, on a display,
// software renderer, ended by SIGTERM in both runs) while its outbox sends to a local server, beside the
// same menu with the server's address refusing every connection.
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineGameServices.h"
#include "platform/services/OnlineStore.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecord.h"
#include "support/ChildRun.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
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

// From the record handed over to the player's row in the all-time board's view, which the pop-up draws
// on the frame that delivers it.
void BM_RoundEndToBoardRow(benchmark::State& state) {
    ServerProcess server;
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("brimvex-bench-row-" + std::to_string(::getpid()));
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
    pf::OnlineBoards& boards = *services.onlineBoards();
    const auto period = pf::OnlineBoards::Period::AllTime;
    unsigned best = 0;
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
        // Only a new best moves the player's row: the row is looked for with this round's score.
        const unsigned expected = std::max(best, record.score);
        state.ResumeTiming();
        services.roundRecorded(0, record.seed, bytes);
        tickUntil([&] { return services.pendingRequests() == 0; });
        boards.refresh(0, period);
        const bool shown = tickUntil([&] {
            const pf::OnlineBoards::View& view = boards.view(0, period);
            return !view.loading && std::any_of(view.rows.begin(), view.rows.end(), [&](const auto& row) {
                return row.mine && row.score == expected;
            });
        });
        if (!shown) state.SkipWithError("the round never reached the board");
        best = expected;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RoundEndToBoardRow)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

constexpr int MENU_SECONDS = 6;
constexpr int MENU_WARM_UP_FRAMES = 120;
constexpr std::size_t QUEUED_ROUNDS = 3000;

// The frame log's whole work per frame, loading and the first frames left out.
std::vector<double> frameWork(const std::string& log) {
    std::ifstream in(log);
    std::vector<double> work;
    std::string line;
    for (int n = 0; std::getline(in, line);) {
        if (line.empty() || line[0] == '#' || ++n <= MENU_WARM_UP_FRAMES) continue;
        std::istringstream fields(line);
        unsigned long frame = 0;
        double ms = 0;
        if (fields >> frame >> ms) work.push_back(ms);
    }
    return work;
}

// The game in its menu for MENU_SECONDS against `server`, with a signed-in player and QUEUED_ROUNDS
// records in the outbox (records the server refuses at once, so the queue keeps sending).
void menuFrames(benchmark::State& state, const std::string& server, ServerProcess* running) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("the menu needs a display: run under xvfb-run -a");
        return;
    }
    const fs::path profile =
        fs::temp_directory_path() / ("brimvex-bench-menu-" + std::to_string(::getpid()) + ".db");
    const fs::path log = profile.string() + ".frames";
    fs::remove(profile);
    // A profile of the game's own first (the game sets aside a database that is not one).
    runChild({BRIMVEX_BINARY, "shot", "--headless", "--profile", profile.string(), "--frames", "2", "--out",
              profile.string() + ".png"},
             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
    fs::remove(profile.string() + ".png");
    {
        pf::OnlineGameServices services(server, profile.string(), pf::HttpClient::makeSystem());
        services.signIn();
        for (int i = 0; i < 20000 && running && !services.isSignedIn(); ++i) {
            services.tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (!running) pf::OnlineStore(profile.string()).savePlayer(server, {"bench-player", "not-a-secret"});
    }
    pf::OnlineStore store(profile.string());
    for (std::size_t i = 0; i < QUEUED_ROUNDS; ++i)
        store.enqueue(server, pf::OnlineGameServices::roundRequest("t" + std::to_string(i),
                                                                   std::vector<std::uint8_t>(600, 7)));
    const std::size_t before = store.pending(server);
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("BRIMVEX_FRAME_LOG", log.c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execl(BRIMVEX_BINARY, BRIMVEX_BINARY, "--server", server.c_str(), "--profile", profile.c_str(),
                    "--renderer", "software", "--screen", "768x1024", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(MENU_SECONDS));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::vector<double> work = frameWork(log.string());
        if (work.empty()) {
            state.SkipWithError("the game wrote no frames");
            return;
        }
        std::sort(work.begin(), work.end());
        double sum = 0;
        for (double ms : work)
            sum += ms;
        state.SetIterationTime(sum / static_cast<double>(work.size()) / 1000);
        state.counters["frames"] = static_cast<double>(work.size());
        state.counters["p50_ms"] = work[work.size() / 2];
        state.counters["p99_ms"] = work[work.size() * 99 / 100];
        state.counters["max_ms"] = work.back();
    }
    state.counters["rows_sent"] = static_cast<double>(before - store.pending(server));
    fs::remove(profile);
    fs::remove(log);
}

void BM_MenuFrameWhileTheQueueSends(benchmark::State& state) {
    ServerProcess server;
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    menuFrames(state, server.url(), &server);
}
BENCHMARK(BM_MenuFrameWhileTheQueueSends)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MenuFrameOffline(benchmark::State& state) {
    menuFrames(state, SERVER, nullptr);
}
BENCHMARK(BM_MenuFrameOffline)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
