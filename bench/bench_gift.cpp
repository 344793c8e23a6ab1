// Cost of paying one gift, side by side in one run: the whole road of an inbox file (written, found by the
// poll, read without following links, mark and coins committed in one transaction, moved to done/), the
// same gift's payment alone (its one transaction), and a plain coin change (one commit) for scale.
// Wall time and CPU time are both reported: the difference is the time spent waiting on the disk.
// Set BRIMVEX_BENCH_DIR to measure on another disk.
#include "app/GlobalProfile.h"
#include "app/Push.h"
#include "platform/display/Tweens.h"
#include "platform/services/Settings.h"
#include "spikes/CoinManager.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string giftPayload(const std::string& id) {
    const nlohmann::json custom = {{"i", id}, {"a", {{"rubies", 5}}}};
    const nlohmann::json raw = {{"custom", custom.dump()}};
    return nlohmann::json({{"rawPayload", raw.dump()}}).dump();
}

class ScratchFolder {
  public:
    ScratchFolder() {
        const char* chosen = std::getenv("BRIMVEX_BENCH_DIR");
        const fs::path base = chosen != nullptr ? chosen : fs::temp_directory_path();
        std::string pattern = (base / "brimvex-gift-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        fs::create_directories(dir_ / "inbox");
        GlobalProfile::open((dir_ / "profile.db").string());
        pf::Settings::get().load(BRIMVEX_RES_DIR "/settings.json", "");
    }
    ~ScratchFolder() {
        // A service without a data folder: nothing left that looks into the removed folder.
        Push::getInstance().startDesktop("", "");
        pf::Tweens::main().purge();
        GlobalProfile::open("");
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return dir_; }

  private:
    fs::path dir_;
};

void BM_GiftThroughTheInbox(benchmark::State& state) {
    ScratchFolder scratch;
    Push& push = Push::getInstance();
    push.startDesktop(scratch.path().string(), "");
    if (push.service() == nullptr) state.SkipWithError("no push service");
    long n = 0;
    for (auto _ : state) {
        const std::string name = "gift-" + std::to_string(++n) + ".json";
        const fs::path hidden = scratch.path() / "inbox" / ("." + name);
        std::ofstream(hidden) << giftPayload("bench-inbox-" + std::to_string(n));
        fs::rename(hidden, scratch.path() / "inbox" / name);
        push.poll();
    }
    if (CoinManager::getInstance().getCoins() != static_cast<std::uint64_t>(5 * n))
        state.SkipWithError("a gift was not paid exactly once");
}
BENCHMARK(BM_GiftThroughTheInbox)->UseRealTime();

void BM_GiftPaymentAlone(benchmark::State& state) {
    ScratchFolder scratch;
    Push& push = Push::getInstance();
    long n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(push.handlePayload(giftPayload("bench-alone-" + std::to_string(++n))));
}
BENCHMARK(BM_GiftPaymentAlone)->UseRealTime();

void BM_PlainCoinChange(benchmark::State& state) {
    ScratchFolder scratch;
    for (auto _ : state)
        CoinManager::getInstance().increase(5);
}
BENCHMARK(BM_PlainCoinChange)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
