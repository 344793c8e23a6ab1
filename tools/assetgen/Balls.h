#pragma once

#include "Sprite.h"

namespace balls {

constexpr int SIZE = 86; // a ball's diameter in points at its base size
constexpr int LEVELS = 7;
constexpr int SKINS_PER_LEVEL = 10;

// Every ball skin ("balls/<id>" for ids 101-110 ... 701-710), "balls/1" and "balls/locked".
void add(SpriteList& out);

} // namespace balls
