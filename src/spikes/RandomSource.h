#pragma once
#include <cstdint>
#include <random>

// One seeded stream of random numbers with the game's helpers over it. The shared one serves menus, the
// wheel and effects; a round has its own, so that nothing drawn outside the round can shift its course.
class RandomSource {
  public:
    explicit RandomSource(std::uint64_t initial = DEFAULT_SEED) { seed(initial); }

    // Uniform in [0, 1).
    double random();
    // A whole number from min to max inclusive, each equally likely.
    unsigned getRandom(unsigned min, unsigned max);
    // A real min + r·(max′ − min), max′ the larger of min and max, r in [0, 1).
    double getRandomNumber(double min, double max);
    std::uint64_t next() { return generator_(); }
    void seed(std::uint64_t seed);
    std::uint64_t currentSeed() const { return seed_; }

    static constexpr std::uint64_t DEFAULT_SEED = 5489u;

  private:
    std::uint64_t seed_ = DEFAULT_SEED;
    std::mt19937_64 generator_;
};
