#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Threads that run queued jobs (the verification of rounds), away from the threads that read requests.
// The queue is bounded: a job that finds it full is refused at once, and the caller answers 503.
class WorkerPool {
  public:
    WorkerPool(unsigned threads, std::size_t capacity);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool trySubmit(std::function<void()> job);
    // Jobs waiting (not those running).
    std::size_t queued() const;
    // Jobs waiting or running.
    std::size_t busy() const;
    // Stops taking jobs, finishes the queued ones and joins the threads.
    void drain();

  private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t capacity_;
    std::size_t running_ = 0;
    bool stopping_ = false;
};
