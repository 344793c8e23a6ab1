#pragma once

#include <cairo.h>

#include <cstdint>

// Small drawing vocabulary shared by every picture of the generator. All coordinates are logical points:
// the caller has already scaled the context to the pixel density of the set being drawn.
namespace paint {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb hex(uint32_t rgb);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double t);
Rgb darken(Rgb c, double t);

void source(cairo_t* cr, Rgb c, double alpha = 1.0);
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, double alphaA = 1.0,
            double alphaB = 1.0);
void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alphaInner = 1.0,
            double alphaOuter = 1.0);

void circle(cairo_t* cr, double cx, double cy, double r);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
// An arrow head pointing along angle `a` with its tip at (x, y).
void chevron(cairo_t* cr, double x, double y, double size, double a, double width);

// A deterministic generator so that every build draws the very same pictures.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    double next(); // uniform in [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
    int pick(int lo, int hi); // uniform whole number in [lo, hi]

  private:
    uint64_t state_;
};

constexpr double PI = 3.14159265358979323846;

// The game's light colour: the figure, the menu texts.
inline const Rgb LIGHT = {0xE7 / 255.0, 0xE6 / 255.0, 0xDA / 255.0};

} // namespace paint
