/*
 * Allows each key a fixed number of requests per clock minute, clearing the counts when the minute
 * changes.
 */
#include "RateLimiter.h"

namespace {
constexpr std::int64_t MINUTE_MS = 60000;
}

bool RateLimiter::allow(const std::string& key, std::int64_t nowMs) {
    // A limit of 0 means no limit.
    if (perMinute_ == 0) return true;
    std::lock_guard lock(mutex_);
    const std::int64_t minute = nowMs / MINUTE_MS;
    if (minute != minute_) {
        counts_.clear();
        minute_ = minute;
    }
    unsigned& n = counts_[key];
    if (n >= perMinute_) return false;
    ++n;
    return true;
}

int RateLimiter::secondsLeft(std::int64_t nowMs) {
    // Rounds up, so the answer is never 0: at 59500 ms into a minute it is (500 + 999) / 1000 = 1.
    return static_cast<int>((MINUTE_MS - nowMs % MINUTE_MS + 999) / 1000);
}
