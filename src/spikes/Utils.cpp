#include "spikes/Utils.h"

#include <cmath>

double Utils::random() {
    // 53 random bits: never 1.0, unlike generate_canonical on some libraries.
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

void Utils::seed(std::uint64_t s) {
    seed_ = s;
    generator_.seed(s);
}

unsigned Utils::getRandom(unsigned min, unsigned max) {
    const double v = double(min) - 0.5 + random() * (double(max) - double(min) + 1);
    const double rounded = std::floor(v + 0.5);
    return rounded < 0 ? 0u : static_cast<unsigned>(rounded);
}

double Utils::getRandomNumber(double min, double max) {
    const double top = max > min ? max : min;
    return min + random() * (top - min);
}

int Utils::getNextIndex(int index, int length) {
    const int next = index + 1;
    return next >= length ? 0 : next;
}

int Utils::getPrevIndex(int index, int length) {
    const int prev = index - 1;
    return prev < 0 ? length - 1 : prev;
}
