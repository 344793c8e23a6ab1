#pragma once

#include "Paint.h"

#include <cairo.h>

#include <cstdint>

// Silhouette layers of the backgrounds, all on the 768 x 1024 stage. Each fills from its skyline
// (around `baseY`, reaching up to `height` above it) down to the bottom edge in the current source.
namespace scenery {

constexpr double WIDTH = 768;
constexpr double HEIGHT = 1024;

void hills(cairo_t* cr, double baseY, double height, uint64_t seed);
void buildings(cairo_t* cr, double baseY, double height, uint64_t seed, paint::Rgb colour, paint::Rgb windows,
               double windowAlpha);
void pines(cairo_t* cr, double baseY, double height, uint64_t seed);
void acacias(cairo_t* cr, double baseY, double height, uint64_t seed);
void dunes(cairo_t* cr, double baseY, double height, uint64_t seed);
void mesas(cairo_t* cr, double baseY, double height, uint64_t seed);
void canopy(cairo_t* cr, double baseY, double height, uint64_t seed);
void mountains(cairo_t* cr, double baseY, double height, uint64_t seed, paint::Rgb colour, paint::Rgb snow);
void icebergs(cairo_t* cr, double waterY, double height, uint64_t seed, paint::Rgb ice, paint::Rgb shade,
              paint::Rgb water);
// Large leaves reaching in from the lower corners, for the nearest jungle layer.
void cornerLeaves(cairo_t* cr, double height, uint64_t seed);

void stars(cairo_t* cr, double bottom, int count, uint64_t seed);
void glowDisc(cairo_t* cr, double cx, double cy, double r, paint::Rgb colour, double alpha);
void aurora(cairo_t* cr, double y, double amplitude, paint::Rgb colour, uint64_t seed);
// The sky runs from its top colour through a middle stop to the horizon colour.
constexpr double SKY_MID_AT = 0.6;
constexpr double SKY_MID_MIX = 0.45;
void sky(cairo_t* cr, paint::Rgb top, paint::Rgb horizon, double horizonY);
void vignette(cairo_t* cr, double alpha);

} // namespace scenery
