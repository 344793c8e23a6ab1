// Cost of one analytics event now that the log is bounded: the tracker's sendEvent (which looks at the
// file's size before it appends) beside the bare append of the same line to the same kind of file, the
// way the tracker wrote before it had a bound. Both open, append and close the file once per event. Set
// BRIMVEX_BENCH_DIR to measure on another disk.
#include "platform/services/JsonLinesAnalytics.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ScratchFolder {
  public:
    ScratchFolder() {
        const char* chosen = std::getenv("BRIMVEX_BENCH_DIR");
        const std::filesystem::path base =
            chosen != nullptr ? chosen : std::filesystem::temp_directory_path();
        std::string pattern = (base / "brimvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

  private:
    std::filesystem::path dir_;
};

void BM_TrackerEvent(benchmark::State& state) {
    ScratchFolder folder;
    pf::JsonLinesAnalytics analytics(folder.file(pf::JsonLinesAnalytics::FILE_NAME));
    analytics.createTracker({"UA-1", "0A1B2C3D-0000-4000-8000-000000000000", "Brimvex", "1.0.7", false});
    for (auto _ : state)
        analytics.sendEvent("score 3", "42");
}
BENCHMARK(BM_TrackerEvent);

void BM_BareAppend(benchmark::State& state) {
    ScratchFolder folder;
    const std::string file = folder.file("bare.jsonl");
    for (auto _ : state) {
        // The line made as the tracker makes it, then appended with no look at the file's size.
        nlohmann::json line = {{"time", 1767225600000LL}, {"hit", "event"},
                               {"tid", "UA-1"},           {"uid", "0A1B2C3D-0000-4000-8000-000000000000"},
                               {"app", "Brimvex"},        {"ver", "1.0.7"}};
        line["category"] = "score 3";
        line["action"] = "42";
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << text;
        out.flush();
    }
}
BENCHMARK(BM_BareAppend);

} // namespace

BENCHMARK_MAIN();
