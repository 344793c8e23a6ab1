#pragma once
#include <cstdint>
#include <string>

// Random identifiers: the player's anonymous analytics id and the symbol strings it is made of. The
// generator is seeded from the system's entropy, not from the game's seed, so two installations never
// share an id even when both play with --seed.
class UUID {
  public:
    static constexpr const char* ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static constexpr unsigned MAX_RADIX = 61;
    static constexpr unsigned HEX_RADIX = 15;

    // A version-4 identifier in upper-case hexadecimal: XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX, Y one of
    // 8, 9, A, B.
    static std::string uuid();
    // `length` symbols, each drawn uniformly from the first radix + 1 symbols of ALPHABET (radix capped
    // at 61).
    static std::string createRandomIdentifier(unsigned length, unsigned radix = MAX_RADIX);
    // A whole number from min to max, each equally likely; min when max is below min.
    static std::int64_t randomIntegerWithinRange(std::int64_t min, std::int64_t max);

    // Makes the draws repeatable, for tests.
    static void seed(std::uint64_t seed);

  private:
    // Uniform in [0, 1), never 1.
    static double random();
};
