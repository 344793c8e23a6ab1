/*
 * Draws the bonus pictures and their animation frames. The function add walks KINDS and registers
 * an idle sprite, the show frames and the hide frames for each kind. Both animations draw the idle
 * picture through drawScaled, which handles size, opacity and turn, and add a ripple or sparks in
 * the kind's accent colour. The draw functions run later and refer back to KINDS, so that table
 * must outlive them.
 */
#include "Bonuses.h"

#include "Glyphs.h"
#include "Paint.h"

#include <cmath>
#include <functional>

using namespace paint;

namespace bonuses {

namespace {

constexpr double C = SIZE / 2.0;
constexpr double DISC_R = 26.5;

using Glyph = std::function<void(cairo_t*)>;

// Kind 0 has no glyph: drawIdle paints the coin and returns before it would call the empty
// function, which would throw.
struct Kind {
    int id;
    uint32_t colour;
    Glyph glyph; // painted in the light colour over the disc, centred on (C, C)
};

// Dots at -90, 30 and 150 degrees. The shift of 1.5 down makes up for the top dot reaching further
// from the middle (17.3) than the lower two (about 12).
void tripleGlyph(cairo_t* cr) {
    for (int i = 0; i < 3; ++i) {
        double a = -PI / 2 + 2 * PI * i / 3;
        circle(cr, C + 10.5 * std::cos(a), C + 1.5 + 10.5 * std::sin(a), 6.8);
    }
    cairo_fill(cr);
}

// Four short arrows on the diagonals, pointing out of the middle or into it.
void sizeGlyph(cairo_t* cr, bool outwards) {
    cairo_set_line_width(cr, 3.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double a = PI / 4 + i * PI / 2;
        double dx = std::cos(a);
        double dy = std::sin(a);
        // Inward arrows run from 17 to 5.5, and their chevrons turn by PI because the angle a
        // points outwards.
        double from = outwards ? 5.0 : 17.0;
        double to = outwards ? 17.0 : 5.5;
        cairo_move_to(cr, C + from * dx, C + from * dy);
        cairo_line_to(cr, C + to * dx, C + to * dy);
        cairo_stroke(cr);
        chevron(cr, C + to * dx, C + to * dy, 7.5, outwards ? a : a + PI, 3.6);
    }
}

void speedUpGlyph(cairo_t* cr) {
    chevron(cr, C + 1, C, 11, 0, 4.4);
    chevron(cr, C + 12, C, 11, 0, 4.4);
}

void hourglassGlyph(cairo_t* cr) {
    const double w = 11;
    const double h = 15;
    cairo_set_line_width(cr, 3.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, C - w - 2, C - h);
    cairo_line_to(cr, C + w + 2, C - h);
    cairo_move_to(cr, C - w - 2, C + h);
    cairo_line_to(cr, C + w + 2, C + h);
    cairo_stroke(cr);
    // The glass is one closed outline with a neck 4 points wide at the centre.
    cairo_move_to(cr, C - w, C - h);
    cairo_line_to(cr, C + w, C - h);
    cairo_line_to(cr, C + 2, C);
    cairo_line_to(cr, C + w, C + h);
    cairo_line_to(cr, C - w, C + h);
    cairo_line_to(cr, C - 2, C);
    cairo_close_path(cr);
    cairo_stroke(cr);
    // sand: a small heap below and what is left above
    cairo_move_to(cr, C - 7, C + h - 1);
    cairo_line_to(cr, C, C + 6);
    cairo_line_to(cr, C + 7, C + h - 1);
    cairo_close_path(cr);
    cairo_move_to(cr, C - 5, C - 6);
    cairo_line_to(cr, C + 5, C - 6);
    cairo_line_to(cr, C, C - 1);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void starGlyph(cairo_t* cr) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    star(cr, C, C + 1.5, 17, 7.6, 5, -PI / 2);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

const Kind KINDS[] = {
    {0, 0, {}},
    {1, 0x1F9E89, tripleGlyph},
    {2, 0x3E9B4F, [](cairo_t* cr) { sizeGlyph(cr, true); }},
    {3, 0xE0762F, [](cairo_t* cr) { sizeGlyph(cr, false); }},
    {4, 0x2F6FD6, speedUpGlyph},
    {5, 0x7B52AB, hourglassGlyph},
    {10, 0xD9486E, starGlyph},
    {11, 0x2B2D35, [](cairo_t* cr) { glyphs::skull(cr, C - 14.5, C - 15.5, 29); }},
};

void drawIdle(cairo_t* cr, const Kind& kind) {
    if (kind.id == 0) {
        glyphs::coin(cr, C, C, DISC_R + 1);
        return;
    }
    Rgb c = hex(kind.colour);
    // The faint ring spans radii 27.65 to 30.15, leaving a gap of about one point round the disc.
    source(cr, c, 0.3);
    cairo_set_line_width(cr, 2.5);
    circle(cr, C, C, DISC_R + 2.4);
    cairo_stroke(cr);
    source(cr, c);
    circle(cr, C, C, DISC_R);
    cairo_fill(cr);
    source(cr, LIGHT);
    kind.glyph(cr);
}

// Runs from 0 at t = 0 to 1 at t = 1 and peaks at about 1.045 near t = 0.65. A larger s overshoots
// more.
double easeOutBack(double t) {
    const double s = 1.1; // a gentle overshoot that stays inside the frame
    double u = t - 1;
    return 1 + u * u * ((s + 1) * u + s);
}

// The idle picture scaled about the centre, at an opacity.
void drawScaled(cairo_t* cr, const Kind& kind, double scale, double alpha, double turn = 0) {
    // A scale of zero would give cairo a matrix it cannot invert and put the context into an error
    // state.
    if (scale <= 0.001 || alpha <= 0.001) return;
    cairo_save(cr);
    cairo_translate(cr, C, C);
    cairo_rotate(cr, turn);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -C, -C);
    // The group fades the finished picture as a whole; fading each shape would let the disc show
    // through the glyph.
    cairo_push_group(cr);
    drawIdle(cr, kind);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

Rgb accent(const Kind& kind) {
    return kind.id == 0 ? hex(0xF5B942) : hex(kind.colour);
}

// Appearing: a ripple runs outwards while the picture pops up with a small overshoot.
void drawShow(cairo_t* cr, const Kind& kind, int frame) {
    // t reaches exactly 1 on the last frame, which then equals the idle picture. SHOW_FRAMES must
    // be at least 2, or the divisor is zero.
    double t = static_cast<double>(frame) / (SHOW_FRAMES - 1);
    if (t < 1) {
        source(cr, accent(kind), 0.5 * (1 - t));
        cairo_set_line_width(cr, 2.5 * (1 - t) + 0.5);
        circle(cr, C, C, 8 + 21 * t);
        cairo_stroke(cr);
    }
    // On frame 0 the scale is 0, so only the ripple shows; full opacity is reached at t = 0.4.
    drawScaled(cr, kind, easeOutBack(t), std::min(1.0, t * 2.5));
}

// Vanishing: the picture shrinks with a quarter turn while eight sparks fly off and fade.
void drawHide(cairo_t* cr, const Kind& kind, int frame) {
    double t = static_cast<double>(frame) / (HIDE_FRAMES - 1);
    drawScaled(cr, kind, 1 - t * t, 1 - t * t, t * PI / 4);
    // Frame 0 is the untouched idle picture and the last frame is blank, so neither gets sparks.
    if (frame == 0 || t >= 1) return;
    source(cr, accent(kind), 1 - t);
    for (int i = 0; i < 8; ++i) {
        double a = PI / 8 + i * PI / 4;
        // The square root makes the sparks start fast and slow down on their way from radius 16 to
        // 28.
        double r = 16 + 12 * std::sqrt(t);
        circle(cr, C + r * std::cos(a), C + r * std::sin(a), 2.6 * (1 - t) + 0.6);
    }
    cairo_fill(cr);
}

} // namespace

void add(SpriteList& out) {
    for (const Kind& kind : KINDS) {
        const std::string base = "bonuses/" + std::to_string(kind.id);
        // kind refers to an element of KINDS, not to a loop copy, so capturing it by reference
        // stays valid after the loop. The frame number f below is captured by value because it
        // ends with its loop.
        out.push_back({base + "/idle", SIZE, SIZE, [&kind](cairo_t* cr) { drawIdle(cr, kind); }, {}});
        for (int f = 0; f < SHOW_FRAMES; ++f)
            out.push_back({frameName(base + "/show", f),
                           SIZE,
                           SIZE,
                           [&kind, f](cairo_t* cr) { drawShow(cr, kind, f); },
                           {}});
        for (int f = 0; f < HIDE_FRAMES; ++f)
            out.push_back({frameName(base + "/hide", f),
                           SIZE,
                           SIZE,
                           [&kind, f](cairo_t* cr) { drawHide(cr, kind, f); },
                           {}});
    }
}

} // namespace bonuses
