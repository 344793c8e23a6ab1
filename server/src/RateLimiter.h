#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// Counts requests per key (an address, a player) in the current minute; over the limit, the next minute.
// Keys of past minutes are dropped as the minute turns, so the table holds only this minute's callers.
class RateLimiter {
  public:
    explicit RateLimiter(unsigned perMinute) : perMinute_(perMinute) {}

    // Counts one request; false when the key is over its limit for this minute.
    bool allow(const std::string& key, std::int64_t nowMs);
    // Seconds until the minute turns, for Retry-After.
    static int secondsLeft(std::int64_t nowMs);

  private:
    unsigned perMinute_;
    std::mutex mutex_;
    std::int64_t minute_ = -1;
    std::unordered_map<std::string, unsigned> counts_;
};
