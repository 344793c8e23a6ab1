#pragma once

#include "Sprite.h"

namespace interface {

constexpr int BUTTON_SIZE = 112;     // the main screen's round buttons
constexpr int BUTTON_DOWN_SIZE = 98; // pressed, drawn smaller and centred by the button
constexpr int PLUS_FRAMES = 10;

// The menu pictures: coin, locks, badge, round buttons, score ring, finger hint, drawer pieces, plus sign.
void add(SpriteList& out);

} // namespace interface
