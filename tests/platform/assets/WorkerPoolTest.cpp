/*
 * Runs small jobs on pf::WorkerPool and checks their results, the threads they run on and what
 * happens when the pool closes. Each submit returns a future for that job's result, and atomics
 * let the jobs and the test wait for each other. A pool closes when it leaves its scope.
 */
#include "platform/assets/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace {

TEST(WorkerPool, EveryJobRunsOnceAndHandsBackItsResult) {
    pf::WorkerPool pool(3);
    EXPECT_EQ(pool.threadCount(), 3u);
    std::vector<std::future<int>> results;
    // Fifty jobs on three threads have to queue; each future stays tied to its own job whatever
    // order they finish in.
    for (int i = 0; i < 50; ++i)
        results.push_back(pool.submit([i] { return i * i; }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(results[i].get(), i * i);
}

TEST(WorkerPool, JobsRunOffTheCallersThreadAndSideBySide) {
    pf::WorkerPool pool(2);
    const auto caller = std::this_thread::get_id();
    std::atomic<int> arrived{0};
    // Each job waits for the other: with one thread, or on the caller's thread, this would never finish.
    auto job = [&] {
        ++arrived;
        // The time limit turns a pool that runs jobs one by one into a failed check instead of a
        // hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (arrived < 2 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        return std::this_thread::get_id();
    };
    auto a = pool.submit(job);
    auto b = pool.submit(job);
    const auto ta = a.get(), tb = b.get();
    EXPECT_EQ(arrived, 2);
    EXPECT_NE(ta, caller);
    EXPECT_NE(tb, caller);
    EXPECT_NE(ta, tb);
}

TEST(WorkerPool, ClosingDropsJobsNotStartedAndWaitsForTheRunningOne) {
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    // Declared outside the block so that the futures can still be read after the pool is gone.
    std::future<void> running, waiting;
    std::thread opener;
    {
        pf::WorkerPool pool(1);
        running = pool.submit([&] {
            started = true;
            while (!release)
                std::this_thread::yield();
            finished = true;
        });
        waiting = pool.submit([] {});
        // Without this wait the pool could close before the first job started and drop it as well.
        while (!started)
            std::this_thread::yield();
        // Another thread must release the job, because this one blocks in the pool's destructor
        // until the job ends.
        opener = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }
    opener.join();
    EXPECT_TRUE(finished);
    EXPECT_NO_THROW(running.get());
    // A dropped job never sets its result, so its future reports a broken promise.
    EXPECT_THROW(waiting.get(), std::future_error);
}

TEST(WorkerPool, TheSharedPoolLeavesACoreToTheGame) {
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = pf::WorkerPool::shared().threadCount();
    EXPECT_GE(threads, 1u);
    EXPECT_LE(threads, pf::WorkerPool::MAX_SHARED_THREADS);
    // On a single core the pool still needs one thread, so no core can be left over.
    if (cores > 1) EXPECT_LT(threads, cores);
}

} // namespace
