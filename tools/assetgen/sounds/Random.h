#pragma once

#include <cstdint>

// A small seeded generator (splitmix64). The standard distributions may differ between library versions;
// this one gives the same sounds on every machine for the same seed.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform whole number in [0, count).
    int below(int count) { return static_cast<int>(uniform() * count); }
    bool chance(double p) { return uniform() < p; }
    // White noise in [-1, 1).
    float noise() { return static_cast<float>(uniform() * 2.0 - 1.0); }

  private:
    std::uint64_t state;
};
