#pragma once

#include "Sprite.h"

namespace bonuses {

constexpr int SIZE = 61; // a bonus picture's side in points
constexpr int SHOW_FRAMES = 9;
constexpr int HIDE_FRAMES = 9;

// "bonuses/<kind>/idle" and the frame sequences "bonuses/<kind>/show/NN" and ".../hide/NN" for every
// kind that has its own picture (0-5, 10 and 11; the spike bonuses borrow the coin's).
void add(SpriteList& out);

} // namespace bonuses
