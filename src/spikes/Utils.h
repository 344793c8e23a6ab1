#pragma once
#include <cstdint>
#include <random>

// Random numbers and cyclic indices shared by the gameplay. One seeded generator serves the whole game,
// so a run with a fixed seed repeats exactly.
class Utils {
public:
    // A whole number from min to max inclusive, each equally likely.
    static unsigned getRandom(unsigned min, unsigned max);
    // A real min + r·(max′ − min), max′ the larger of min and max, r in [0, 1).
    static double getRandomNumber(double min, double max);
    static int getNextIndex(int index, int length);
    static int getPrevIndex(int index, int length);

    // Uniform in [0, 1).
    static double random();
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed() { return seed_; }

private:
    static inline std::uint64_t seed_ = 5489u;
    static inline std::mt19937_64 generator_{5489u};
};
