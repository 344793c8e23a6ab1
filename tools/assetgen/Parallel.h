#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Runs job(i) for every i below `count` on up to `threads` threads; the jobs must be independent.
template <typename Job> void parallelFor(size_t count, int threads, Job job) {
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < count; i = next++)
            job(i);
    };
    std::vector<std::thread> pool;
    const size_t extra = static_cast<size_t>(std::max(1, threads)) - 1;
    for (size_t t = 0; t < std::min(extra, count); ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
}
