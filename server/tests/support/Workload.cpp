/*
 * Makes a batch of submissions from freshly played rounds and later sends them to a server from
 * several threads. Tickets are taken first, one by one, because each ticket's seed decides the
 * round that is played for it. In both phases the threads share an atomic index, so each
 * submission is taken by one thread. Preparing ends with a sleep, after which the batch may be
 * submitted.
 */
#include "Workload.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace Rounds;

// The error must come in empty: any text in it at the end discards the whole batch.
std::vector<Submission> Workload::prepare(const HttpClient& http, int count, int players, unsigned level,
                                          std::string& error) {
    constexpr unsigned THREADS = 4;
    std::vector<Player> who;
    for (int i = 0; i < players; ++i)
        who.push_back(newPlayer(http));
    std::vector<Submission> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Players take turns: 5 rounds over 2 players go to 0, 1, 0, 1, 0. The number of players
        // must be above 0 if any round is wanted.
        all[static_cast<std::size_t>(i)].player = who[static_cast<std::size_t>(i % players)];
        all[static_cast<std::size_t>(i)].ticket = ticket(http, all[static_cast<std::size_t>(i)].player,
                                                         R"({"level": )" + std::to_string(level) + "}");
        if (all[static_cast<std::size_t>(i)].ticket.status != 201) {
            error = "no ticket";
            return {};
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<double> longest{0};
    std::mutex failure;
    std::vector<std::future<void>> workers;
    for (unsigned t = 0; t < THREADS; ++t)
        workers.push_back(std::async(std::launch::async, [&] {
            for (std::size_t i = next++; i < all.size(); i = next++) {
                const Made made = play(level, all[i].ticket.seed, 2);
                if (!made.error.empty()) {
                    std::lock_guard lock(failure);
                    error = made.error;
                    continue;
                }
                all[i].bytes = made.bytes;
                all[i].score = made.record.score;
                all[i].id = idOf(made.bytes);
                // Raises the shared maximum without a lock. A failed exchange loads the current
                // value into seen, so the loop ends once another thread has stored a wait at least
                // as long.
                double seen = longest;
                while (waitFor(made.record) > seen &&
                       !longest.compare_exchange_weak(seen, waitFor(made.record))) {
                }
            }
        }));
    for (auto& w : workers)
        w.get();
    if (!error.empty()) return {};
    // All tickets are older than this moment, so sleeping for the longest wait covers every round.
    // A wait of 2.5 seconds sleeps 2600 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(longest * 1000) + 100));
    return all;
}

void Workload::submitAll(unsigned short port, const std::vector<Submission>& submissions, unsigned clients,
                         double deadlineSeconds, Outcome& outcome, std::chrono::milliseconds gap) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(deadlineSeconds * 1000));
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            const HttpClient http(port);
            // Set back by one gap so that the first submission starts at once. Later, with a gap
            // of 50 ms and an answer after 20, the client sleeps 30; after 80 it goes on directly.
            auto began = std::chrono::steady_clock::now() - gap;
            for (std::size_t i = next++; i < submissions.size(); i = next++) {
                const Submission& s = submissions[i];
                std::this_thread::sleep_until(began + gap);
                began = std::chrono::steady_clock::now();
                // A submission still unanswered at the deadline ends up in neither list. A request
                // under way is not cut off by it.
                while (std::chrono::steady_clock::now() < deadline) {
                    const HttpResult r = submit(http, s.player, s.ticket.ticket, s.bytes);
                    if (r.status == 201) {
                        std::lock_guard lock(mutex);
                        outcome.acknowledged.push_back(s.id);
                        ++outcome.answered;
                        break;
                    }
                    // Status 0 means no answer and is retried like a 5xx. Anything else below 500,
                    // even a 200, is final and kept with its body.
                    if (r.status != 0 && r.status < 500) {
                        std::lock_guard lock(mutex);
                        outcome.refused.push_back(std::to_string(r.status) + " " + r.body);
                        break;
                    }
                    ++outcome.retries;
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
}
