#pragma once

#include "Sprite.h"

#include <cairo.h>

#include <filesystem>
#include <string>

namespace themes {

constexpr int COUNT = 14;          // ids 1 to 14, two per level in level order
constexpr int PREVIEW_WIDTH = 346; // fits the level drawer's 350 x 132 tiles
constexpr int PREVIEW_HEIGHT = 128;

// Paints background `id` over the 768 x 1024 logical stage.
void draw(cairo_t* cr, int id);

// "levels/<id>" and "levels/bw/<id>" for every background.
void addPreviews(SpriteList& out);

// Writes one full-screen picture of the 768 x 1024 stage at `scale` pixels per point.
std::string writeScreen(const std::filesystem::path& file, int scale, int id);
// The id used by writeScreen for the start picture.
constexpr int INTRO = 0;

} // namespace themes
