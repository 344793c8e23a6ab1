/*
 * Holds the colour arithmetic, path builders and random numbers that the pictures are made from.
 * The shape functions, apart from the chevron, just append a closed outline to the current path,
 * so a caller can collect several and then fill, stroke or clip them together. The source
 * functions replace the context's current source and leave it set.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace paint {

Rgb hex(uint32_t rgb) {
    // Takes 0xRRGGBB and ignores higher bits: 0xF2A541 becomes 242, 165 and 65 over 255, about
    // 0.95, 0.65 and 0.25.
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t) {
    // Gives a at t = 0 and b at t = 1; t is not clamped, so values outside that range overshoot.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighten(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}
Rgb darken(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

void source(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb a, Rgb b, double alphaA,
            double alphaB) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, alphaA);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, alphaB);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so the local one can be dropped at once.
    cairo_pattern_destroy(p);
}

void radial(cairo_t* cr, double cx, double cy, double r, Rgb inner, Rgb outer, double alphaInner,
            double alphaOuter) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, alphaInner);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, alphaOuter);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    // Starts a fresh subpath; otherwise cairo_arc would draw a line from the current point to the
    // circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_close_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so a too large value gives a pill shape and not
    // crossing arcs. The straight sides are the lines cairo_arc adds between corners.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void regularPolygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double a = rotation + 2 * PI * i / sides;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate, so five points give ten corners, 36 degrees apart.
        double a = rotation + PI * i / points;
        double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void chevron(cairo_t* cr, double x, double y, double size, double a, double width) {
    const double spread = 0.85;
    cairo_save(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The arms run back from the tip, 0.85 radians to either side. With a = 0 and size 10 they
    // start 6.6 points left of the tip, 7.5 below and 7.5 above it.
    cairo_move_to(cr, x - size * std::cos(a - spread), y - size * std::sin(a - spread));
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, x - size * std::cos(a + spread), y - size * std::sin(a + spread));
    cairo_stroke(cr);
    cairo_restore(cr);
}

double Rng::next() {
    // xorshift64*: tiny, fast and identical on every platform, unlike the standard distributions.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    uint64_t v = state_ * 0x2545F4914F6CDD1DULL;
    // Keeps the top 53 bits, as many as a double holds exactly, so the result stays below 1.
    return static_cast<double>(v >> 11) / static_cast<double>(1ULL << 53);
}

int Rng::pick(int lo, int hi) {
    // As next() stays below 1, pick(2, 3) adds 0 or 1 and cannot reach 4.
    return lo + static_cast<int>(next() * (hi - lo + 1));
}

} // namespace paint
