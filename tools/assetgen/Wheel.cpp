/*
 * Draws the pictures of the prize wheel: one sector, its crown, the button and play sign in normal
 * and pressed form, and the frames of two animations. The sector and its glowing border share the
 * path built by wedge, so they keep the same outline. Nothing is painted in add, which only queues
 * sprites whose stored functions draw later in logical points.
 */
#include "Wheel.h"

#include "Glyphs.h"
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace paint;

namespace wheel {

namespace {

// The centre lies 100 points above the box, so the sector hangs down from it: the inner arc
// reaches y = 5 and the outer arc y = 198.
constexpr double CX = SECTOR_WIDTH / 2.0; // the wheel's centre in the sector's own box
constexpr double CY = -100;
constexpr double INNER_R = 105;
constexpr double OUTER_R = 298;
constexpr double GAP = 2.5; // half the gap between neighbouring sectors, in points
// Half the angle of one sector, measured to each side of straight down.
constexpr double HALF = PI / SECTORS;

constexpr double BORDER_X = -38; // where the win animation puts the border and the burst
constexpr double BORDER_Y = -29;
// borderFrame enlarges its drawing by the inverse, so a frame shown at 0.98 matches the sector's
// size again.
constexpr double BORDER_SCALE = 0.98;
constexpr int BORDER_WIDTH = 240;
constexpr int BORDER_HEIGHT = 263;
constexpr double COIN_X = 31;
constexpr double COIN_Y = -18;
constexpr int COIN_WIDTH = 106;
constexpr int COIN_HEIGHT = 176;

const Rgb SPIN = hex(0xD9534F);

// Only builds the path; the caller fills or strokes it. Dividing GAP by each radius turns it into
// an angle, so about 2.5 points are cut off at both arcs and the gap keeps an even width. The
// inner arc runs backwards so that the straight sides join matching ends.
void wedge(cairo_t* cr, double inner, double outer) {
    const double down = PI / 2;
    cairo_new_path(cr);
    cairo_arc(cr, CX, CY, outer, down - HALF + GAP / outer, down + HALF - GAP / outer);
    cairo_arc_negative(cr, CX, CY, inner, down + HALF - GAP / inner, down - HALF + GAP / inner);
    cairo_close_path(cr);
}

void coinSector(cairo_t* cr) {
    wedge(cr, INNER_R, OUTER_R);
    linear(cr, 0, 0, 0, SECTOR_HEIGHT, hex(0xDCD9CB), hex(0xF1EFE6));
    cairo_fill(cr);
    // a quiet rim along the outer edge
    wedge(cr, OUTER_R - 7, OUTER_R);
    source(cr, hex(0xC9C5B4));
    cairo_fill(cr);
}

// The layout is made for a 148 x 170 box. The pressed sprite scales it by 130 / 148, which turns
// 170 into about 149.
void spinButton(cairo_t* cr, double scale, bool down) {
    cairo_scale(cr, scale, scale);
    const double cx = 74, cy = 85, r = 70; // centred on the wheel: the button hangs at (-74, -85)
    cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
    circle(cr, cx, cy + 6, r + 1);
    cairo_fill(cr);
    source(cr, down ? darken(SPIN, 0.15) : SPIN);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    source(cr, LIGHT, 0.55);
    cairo_set_line_width(cr, 3);
    circle(cr, cx, cy, r - 7);
    cairo_stroke(cr);
}

void borderFrame(cairo_t* cr, int frame) {
    // the glow rises for a third of the sequence and fades over the rest
    double t = static_cast<double>(frame + 1) / BORDER_FRAMES;
    // Strength is 0.5 at t = 0.15, full at 0.3 and back to 0.5 at 0.65.
    double strength = t < 0.3 ? t / 0.3 : 1 - (t - 0.3) / 0.7;
    strength = std::max(0.0, strength);
    cairo_scale(cr, 1 / BORDER_SCALE, 1 / BORDER_SCALE);
    // Moves the sector's origin into the larger frame, leaving room for the glow around the wedge.
    cairo_translate(cr, -BORDER_X, -BORDER_Y);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Rgb glow = hex(0xFFD27A);
    // Faint strokes narrow from 49 to 11.5 points and add up towards the outline, then pass 0 lays
    // a bright 4 point line on top. Stroking clears the path, so wedge is called again for each
    // pass.
    for (int pass = 6; pass >= 0; --pass) {
        wedge(cr, INNER_R - 2, OUTER_R + 2);
        source(cr, pass == 0 ? lighten(glow, 0.5) : glow, strength * (pass == 0 ? 0.95 : 0.12));
        cairo_set_line_width(cr, pass == 0 ? 4 : 4 + pass * 7.5);
        cairo_stroke(cr);
    }
}

void coinFrame(cairo_t* cr, int frame) {
    // coins thrown up out of the sector's number, falling back under gravity and fading at the end
    const double t = static_cast<double>(frame) / (COIN_FRAMES - 1);
    const double originX = COIN_WIDTH / 2.0;
    const double originY = 150;
    const double vx[] = {-52, -26, -6, 12, 30, 50};
    const double vy[] = {-190, -250, -290, -270, -230, -180};
    const double delay[] = {0.1, 0.0, 0.22, 0.05, 0.3, 0.15};
    for (int i = 0; i < 6; ++i) {
        // Coins start at their own delay but reach local = 1 together at the last frame. A coin
        // with a delay of 0.3 is halfway at t = 0.65.
        double local = (t - delay[i]) / (1 - delay[i]);
        // Not thrown yet. Frame 0 is empty because even the coin without a delay is at 0 there.
        if (local <= 0) continue;
        double x = originX + vx[i] * local;
        // The third coin starts at 150, peaks near y = 33 at local 0.81 and ends at 40.
        double y = originY + vy[i] * local + 180 * local * local;
        double alpha = local < 0.75 ? 1.0 : std::max(0.0, 1 - (local - 0.75) / 0.25);
        double spin = std::abs(std::cos(local * PI * 2.5 + i));
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Squeezing the width between 30 and 100 percent makes the coin seem to turn.
        cairo_scale(cr, 0.3 + 0.7 * spin, 1);
        // The coin is drawn as a group so that it fades as one picture, without its overlapping
        // parts showing through.
        cairo_push_group(cr);
        glyphs::coin(cr, 0, 0, 11);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
}

Sprite sprite(const std::string& name, int w, int h, std::function<void(cairo_t*)> draw) {
    return {name, w, h, std::move(draw), {}};
}

} // namespace

void add(SpriteList& out) {
    out.push_back(sprite("wheel/coinSector", SECTOR_WIDTH, SECTOR_HEIGHT, coinSector));
    out.push_back(sprite("wheel/crown", 70, 50, [](cairo_t* cr) {
        source(cr, hex(0xF5B942));
        glyphs::crown(cr, 3, 2, 64, 46);
    }));
    out.push_back(sprite("wheel/spin", 148, 170, [](cairo_t* cr) { spinButton(cr, 1, false); }));
    out.push_back(sprite("wheel/spinDown", 130, 149, [](cairo_t* cr) { spinButton(cr, 130.0 / 148, true); }));
    out.push_back(sprite("wheel/ad", 56, 38, [](cairo_t* cr) {
        source(cr, LIGHT);
        glyphs::playSign(cr, 1, 1, 54, 36);
    }));
    out.push_back(sprite("wheel/adDown", 49, 33, [](cairo_t* cr) {
        source(cr, LIGHT, 0.85);
        glyphs::playSign(cr, 1, 1, 47, 31);
    }));
    // The frame number is captured by value, since the stored function outlives the loop.
    for (int f = 0; f < BORDER_FRAMES; ++f)
        out.push_back(sprite(frameName("wheel/border", f), BORDER_WIDTH, BORDER_HEIGHT,
                             [f](cairo_t* cr) { borderFrame(cr, f); }));
    for (int f = 0; f < COIN_FRAMES; ++f)
        out.push_back(sprite(frameName("wheel/coin", f), COIN_WIDTH, COIN_HEIGHT,
                             [f](cairo_t* cr) { coinFrame(cr, f); }));
}

} // namespace wheel
