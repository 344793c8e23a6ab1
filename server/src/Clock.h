#pragma once
#include <chrono>
#include <cstdint>

// The wall clock in milliseconds since 1970 (UTC): tickets, rounds and the boards' windows are dated by it.
struct Clock {
    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};
