#pragma once

#include <cairo.h>

// Icon shapes used by more than one picture, each drawn as the current path or painted in the
// current source, inside the box (x, y, size, size).
namespace glyphs {

void padlock(cairo_t* cr, double x, double y, double size);
void gear(cairo_t* cr, double x, double y, double size);
void giftBox(cairo_t* cr, double x, double y, double size);
void levelStack(cairo_t* cr, double x, double y, double size);
void skull(cairo_t* cr, double x, double y, double size);
void crown(cairo_t* cr, double x, double y, double width, double height);
void playSign(cairo_t* cr, double x, double y, double width, double height);
// A flat gold coin with its rim and a small emblem, centred on (cx, cy).
void coin(cairo_t* cr, double cx, double cy, double r);

} // namespace glyphs
