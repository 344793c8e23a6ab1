/*
 * Sizes a spike when it is placed and clears it for the pool.
 */
#include "spikes/mode/Spike.h"

#include <cmath>

namespace {
// BASE_WIDTH 43 at a sizeMod of 1.1 is 47.3, giving 47.
unsigned roundHalfUp(double v) {
    return static_cast<unsigned>(std::floor(v + 0.5));
}
} // namespace

void Spike::setup(double px, unsigned dir, double sizeMod) {
    x = px;
    direction = dir;
    width = roundHalfUp(BASE_WIDTH * sizeMod);
    height = roundHalfUp(BASE_HEIGHT * sizeMod);
    curHeight = 0;
}

// x, width and height stay until the next setup().
void Spike::reset() {
    state = STATE_IDLE;
    direction = DIR_NONE;
    curHeight = 0;
}
