/*
 * Cuts one keyed hash of the date into two big-endian 8-byte numbers, the seed and the level pick.
 */
#include "DailyChallenge.h"

#include "Secrets.h"

DailyChallenge::Day DailyChallenge::of(const std::string& date) const {
    const std::vector<std::uint8_t> h = Secrets::keyedHash(key_, "daily-challenge:" + date);
    std::uint64_t seed = 0, pick = 0;
    for (int i = 0; i < 8; ++i) {
        seed = seed << 8 | h[static_cast<std::size_t>(i)];
        pick = pick << 8 | h[static_cast<std::size_t>(8 + i)];
    }
    // With no levels the divisor becomes 1, giving level 0 instead of a division by zero.
    return {date, static_cast<std::uint32_t>(pick % (levels_ ? levels_ : 1)), seed};
}
