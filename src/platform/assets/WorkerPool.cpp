#include "platform/assets/WorkerPool.h"

#include <SDL.h>

#include <algorithm>

namespace pf {

WorkerPool::WorkerPool(unsigned threads) {
#ifdef __EMSCRIPTEN__
    // A page has no threads to start: every job runs as it is handed in (see push).
    threads = 0;
    return;
#endif
    threads = std::max(1u, threads);
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

WorkerPool& WorkerPool::shared() {
    // The game's thread keeps one core for drawing the loading screen.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, MAX_SHARED_THREADS + 1) - 1);
    return pool;
}

void WorkerPool::push(std::function<void()> job) {
#ifdef __EMSCRIPTEN__
    job();
    return;
#endif
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
    // A picture that failed to decode left SDL's error text in memory SDL keeps for this thread, which it
    // frees by itself only for threads it started.
    SDL_TLSCleanup();
}

} // namespace pf
