/*
 * Draws from one process-wide 64-bit Mersenne Twister and turns the draws into fractions, then
 * ranged integers, then symbol strings and identifiers, each step built on the one before. The
 * engine is shared, so seeding it fixes the sequence of all later draws, and it has no lock, so
 * calls must not overlap across threads.
 */
#include "utils/UUID.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int MANTISSA_BITS = 53;
constexpr int GENERATOR_BITS = 64;
constexpr std::int64_t VARIANT_FIRST = 8; // "8"
constexpr std::int64_t VARIANT_LAST = 11; // "B"

std::mt19937_64& generator() {
    static std::mt19937_64 engine = [] {
        std::random_device entropy;
        std::seed_seq seeds{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seeds);
    }();
    return engine;
}

} // namespace

void UUID::seed(std::uint64_t seed) {
    generator().seed(seed);
}

double UUID::random() {
    // The top 53 bits as a fraction: exactly uniform on a grid of 2^-53 and strictly below 1, which
    // std::generate_canonical does not promise.
    return std::ldexp(static_cast<double>(generator()() >> (GENERATOR_BITS - MANTISSA_BITS)), -MANTISSA_BITS);
}

std::int64_t UUID::randomIntegerWithinRange(std::int64_t min, std::int64_t max) {
    if (max <= min) return min;
    // The + 1 makes max reachable: for 8 to 11 the span is 4, and a fraction of 0.8 gives
    // floor(3.2 + 8) = 11.
    const double span = static_cast<double>(max - min) + 1;
    const auto drawn = static_cast<std::int64_t>(std::floor(random() * span + static_cast<double>(min)));
    // Rounding of very wide spans could touch max + 1.
    return std::clamp(drawn, min, max);
}

std::string UUID::createRandomIdentifier(unsigned length, unsigned radix) {
    // radix is the highest symbol index, not a count: 15 allows the 16 symbols 0 to F.
    const std::int64_t last = std::min(radix, MAX_RADIX);
    std::string id;
    id.reserve(length);
    for (unsigned i = 0; i < length; ++i)
        id.push_back(ALPHABET[randomIntegerWithinRange(0, last)]);
    return id;
}

std::string UUID::uuid() {
    std::string id = createRandomIdentifier(8, HEX_RADIX);
    id += "-" + createRandomIdentifier(4, HEX_RADIX);
    id += "-4" + createRandomIdentifier(3, HEX_RADIX);
    id += "-";
    id.push_back(ALPHABET[randomIntegerWithinRange(VARIANT_FIRST, VARIANT_LAST)]);
    id += createRandomIdentifier(3, HEX_RADIX);
    id += "-" + createRandomIdentifier(12, HEX_RADIX);
    return id;
}
