#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

// A few threads that run jobs in the order they were handed in; the asset loader reads and decodes files
// on them while the game's thread keeps drawing. A job must touch nothing but what it was given: the
// results go back through its future.
class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads);
    // Jobs not started yet are dropped (their futures report a broken promise); running ones finish.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    template <class Job> auto submit(Job job) -> std::future<decltype(job())> {
        using Result = decltype(job());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        std::future<Result> result = task->get_future();
        push([task] { (*task)(); });
        return result;
    }

    unsigned threadCount() const { return static_cast<unsigned>(threads_.size()); }

    // The process's pool for loading: one thread per spare core, at least one, at most MAX_SHARED_THREADS.
    static WorkerPool& shared();
    static constexpr unsigned MAX_SHARED_THREADS = 4;

  private:
    void push(std::function<void()> job);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace pf
