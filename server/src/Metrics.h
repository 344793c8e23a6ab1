#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// The server's counters in the Prometheus text format: requests by route and status, their latencies as a
// histogram, verifications by result, refusals by reason, and the verification queue's length.
class Metrics {
  public:
    void request(const std::string& route, unsigned status, double seconds);
    void verification(bool accepted);
    void rejection(const std::string& reason);
    void setQueueGauge(std::function<std::size_t()> queued) { queued_ = std::move(queued); }
    std::string text() const;

  private:
    static constexpr std::array<double, 12> BUCKETS = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                       0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    struct Histogram {
        std::array<std::uint64_t, BUCKETS.size()> counts{};
        std::uint64_t total = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, unsigned>, std::uint64_t> requests_;
    std::map<std::string, Histogram> latency_;
    std::map<std::string, std::uint64_t> rejections_;
    std::uint64_t accepted_ = 0, refused_ = 0;
    std::function<std::size_t()> queued_;
};
