// Cost of keeping the player's progress: one write committed at once, and the achievement manager's
// pattern of 45 batched writes committed by one flush. Set BRIMVEX_BENCH_DIR to measure on another disk.
#include "app/GlobalProfile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Times GlobalProfile against a real file in a folder of its own. Each benchmark creates a
// ScratchProfile before its timed loop, which makes the folder and opens the profile in it, and
// removes the folder when the benchmark returns. Setup and removal therefore stay out of the
// measured time.
constexpr int ACHIEVEMENTS = 45;

class ScratchProfile {
  public:
    ScratchProfile() {
        const char* chosen = std::getenv("BRIMVEX_BENCH_DIR");
        const std::filesystem::path base =
            chosen != nullptr ? chosen : std::filesystem::temp_directory_path();
        std::string pattern = (base / "brimvex-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        profile_ = &GlobalProfile::open((dir_ / "profile.db").string());
    }
    ~ScratchProfile() {
        // The profile is opened on another path before the folder holding profile.db is deleted.
        GlobalProfile::open("");
        std::error_code error;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(dir_, error);
    }
    // A copy would delete the same folder a second time.
    ScratchProfile(const ScratchProfile&) = delete;
    ScratchProfile& operator=(const ScratchProfile&) = delete;
    GlobalProfile& profile() { return *profile_; }
    std::string file() const { return (dir_ / "profile.db").string(); }

  private:
    std::filesystem::path dir_;
    GlobalProfile* profile_ = nullptr;
};

std::vector<std::string> achievementKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < ACHIEVEMENTS; ++i)
        keys.push_back("aCgkIach" + std::to_string(i));
    return keys;
}

void BM_ProfileWrite(benchmark::State& state) {
    ScratchProfile scratch;
    GlobalProfile& profile = scratch.profile();
    // After SkipWithError the loop below runs no iterations, so no return is needed.
    if (!profile.isAccessible()) state.SkipWithError("no profile on disk");
    std::int64_t coins = 0;
    for (auto _ : state)
        profile.setCoins(++coins);
}
BENCHMARK(BM_ProfileWrite);

void BM_ProfileBatchOf45(benchmark::State& state) {
    ScratchProfile scratch;
    GlobalProfile& profile = scratch.profile();
    if (!profile.isAccessible()) state.SkipWithError("no profile on disk");
    const std::vector<std::string> keys = achievementKeys();
    std::int64_t progress = 0;
    for (auto _ : state) {
        // A new value per round, so no key is given the number it already holds.
        ++progress;
        for (const std::string& key : keys)
            profile.setInt(key, progress, true);
        profile.flush();
    }
    // Counts keys, not flushes: 10 iterations report 450 items.
    state.SetItemsProcessed(state.iterations() * ACHIEVEMENTS);
}
BENCHMARK(BM_ProfileBatchOf45);

void BM_ProfileRead(benchmark::State& state) {
    ScratchProfile scratch;
    GlobalProfile& profile = scratch.profile();
    // Stored beforehand so that the timed reads find a score.
    profile.setScore(3, 77);
    for (auto _ : state)
        benchmark::DoNotOptimize(profile.getScore(3));
}
BENCHMARK(BM_ProfileRead);

// Opening runs the integrity check and the two volume writes, with every achievement key present.
void BM_ProfileOpen(benchmark::State& state) {
    ScratchProfile scratch;
    for (const std::string& key : achievementKeys())
        scratch.profile().setInt(key, 1, true);
    // Commits the batched keys before the loop starts reopening the file.
    scratch.profile().flush();
    const std::string file = scratch.file();
    for (auto _ : state)
        benchmark::DoNotOptimize(GlobalProfile::open(file).isAccessible());
}
BENCHMARK(BM_ProfileOpen);

} // namespace

BENCHMARK_MAIN();
