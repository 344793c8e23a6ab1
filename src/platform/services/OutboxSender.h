#pragma once
#include "platform/net/HttpClient.h"
#include "platform/services/OnlineStore.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pf {

// Sends the outbox kept in the profile to the server, oldest first, one request at a time. A row goes
// only once the server has answered it for good: accepted (2xx), or refused for good (a 4xx other than
// 408 and 429), which says why in one line of the debug output. No answer, a 5xx, 408 or 429 keeps the
// row and waits before the next try, twice as long each time up to MAX_BACKOFF_MS (or what the server's
// Retry-After asks, if longer).
class OutboxSender {
  public:
    static constexpr std::int64_t FIRST_BACKOFF_MS = 1000;
    static constexpr std::int64_t MAX_BACKOFF_MS = 60000;

    // Told of every answer that ends a row's life: the row (its body left out) and the answer.
    using Answered = std::function<void(const OnlineStore::Outgoing& row, const HttpResponse& response)>;

    // `authorization` gives the header line of the signed-in player, empty while there is none.
    OutboxSender(OnlineStore& store, HttpClient& http, std::string server,
                 std::function<std::string()> authorization);

    // Sends the next row when nothing is in flight and the wait is over. A frame with nothing queued
    // costs a few comparisons: the store is asked only after wake() or an answer.
    void tick(std::int64_t nowMs);
    // A row was queued: the next tick looks at the store again.
    void wake() { maybePending_ = true; }
    void onAnswered(Answered answered) { answered_ = std::move(answered); }
    bool inFlight() const { return inFlight_; }
    std::int64_t nextAttemptMs() const { return nextAttemptMs_; }

    // Whether an answer ends a row's life, and the line the debug output gets for a refusal.
    static bool isFinal(const HttpResponse& response);
    static std::string refusalLine(const std::string& kind, const HttpResponse& response);

  private:
    void answered(const OnlineStore::Outgoing& row, const HttpResponse& response, std::int64_t sentMs);

    OnlineStore& store_;
    HttpClient& http_;
    std::string server_;
    std::function<std::string()> authorization_;
    Answered answered_;
    bool inFlight_ = false;
    bool maybePending_ = true;
    std::int64_t nextAttemptMs_ = 0;
    std::int64_t backoffMs_ = 0;
};

} // namespace pf
