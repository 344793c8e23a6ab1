#pragma once

#include "Sprite.h"

namespace wheel {

constexpr int SECTORS = 11;
constexpr int SECTOR_WIDTH = 168; // the sector hangs from (84, -100): the wheel's centre
constexpr int SECTOR_HEIGHT = 200;
constexpr int BORDER_FRAMES = 8;
// The win animation brightens the sector up to its step 13 and stops at the burst's last frame, so the
// burst must last at least 14 frames for the sector to come back to its plain look.
constexpr int COIN_FRAMES = 14;

// The prize wheel's sector, crown, spin button, video sign and the border and coin sequences.
void add(SpriteList& out);

} // namespace wheel
