/*
 * Draws repeatable random numbers from one seeded 64-bit generator.
 */
#include "spikes/RandomSource.h"

#include <cmath>

double RandomSource::random() {
    // 53 random bits: never 1.0, unlike generate_canonical on some libraries.
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

void RandomSource::seed(std::uint64_t s) {
    seed_ = s;
    generator_.seed(s);
}

unsigned RandomSource::getRandom(unsigned min, unsigned max) {
    // For 1 to 3, v lies in [0.5, 3.5), so each number gets an equal share; a draw of 0.5 gives v
    // = 2.0 and returns 2.
    const double v = double(min) - 0.5 + random() * (double(max) - double(min) + 1);
    const double rounded = std::floor(v + 0.5);
    return rounded < 0 ? 0u : static_cast<unsigned>(rounded);
}

double RandomSource::getRandomNumber(double min, double max) {
    const double top = max > min ? max : min;
    return min + random() * (top - min);
}
