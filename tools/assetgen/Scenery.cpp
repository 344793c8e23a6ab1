/*
 * Paints the layers of a landscape: sky and lights, distant and near silhouettes, and a final
 * darkening. Some functions fill with the source the caller has set, others take their colours as
 * arguments, and a layer covers whatever was painted before it. The seeded ones start their own
 * Rng, and a draw moves it on, so adding, removing or reordering one changes everything drawn
 * after it. Silhouettes run past the sides and the bottom of the picture so that their cut edges
 * stay out of sight.
 */
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace paint;

namespace scenery {

namespace {

// A gentle skyline: three sines of random phase added up, sampled every few points.
double wave(double x, const double* phase, double height) {
    // The weights add up to 1, so the sum stays between -1 and 1 and the result between 0 and
    // height.
    double v = 0.5 * std::sin(x / 190.0 + phase[0]) + 0.3 * std::sin(x / 83.0 + phase[1]) +
               0.2 * std::sin(x / 37.0 + phase[2]);
    return height * (0.5 + 0.5 * v);
}

// Expects a path that began at the left and has reached the right end; it goes round below the
// picture and closes back to the start.
void closeToBottom(cairo_t* cr) {
    cairo_line_to(cr, WIDTH + 20, HEIGHT + 20);
    cairo_line_to(cr, -20, HEIGHT + 20);
    cairo_close_path(cr);
}

void groundLine(cairo_t* cr, double baseY, double height, Rng& rng) {
    // Values in a braced list are evaluated from left to right, so the three draws have a fixed
    // order.
    double phase[3] = {rng.range(0, 6.28), rng.range(0, 6.28), rng.range(0, 6.28)};
    cairo_move_to(cr, -20, baseY - wave(-20, phase, height));
    for (double x = -20; x <= WIDTH + 20; x += 6)
        cairo_line_to(cr, x, baseY - wave(x, phase, height));
    // The outline is left unpainted, so callers can add more shapes to it before filling.
    closeToBottom(cr);
}

} // namespace

void hills(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    groundLine(cr, baseY, height, rng);
    cairo_fill(cr);
}

// Lays blocks from left to right in one path, fills them together, then goes over the remembered
// blocks to add windows in a second colour.
void buildings(cairo_t* cr, double baseY, double height, uint64_t seed, Rgb colour, Rgb windows,
               double windowAlpha) {
    Rng rng(seed);
    struct Block {
        double x, w, top;
    };
    std::vector<Block> blocks;
    source(cr, colour);
    for (double x = -rng.range(0, 40); x < WIDTH + 10;) {
        double w = rng.range(38, 96);
        double h = height * rng.range(0.35, 1.0);
        double top = baseY - h;
        // Half a point of extra width overlaps the next block and hides the hairline that smoothed
        // edges would leave between them.
        cairo_rectangle(cr, x, top, w + 0.5, HEIGHT - top + 10);
        // About three blocks in ten get a narrower storey on top, and half of those a mast. The
        // mast is 40 points long and begins 16 to 36 above the storey's roof, so its foot is
        // always sunk into the building.
        if (rng.next() < 0.3) {
            double inset = w * rng.range(0.15, 0.3);
            double extra = rng.range(14, 34);
            cairo_rectangle(cr, x + inset, top - extra, w - 2 * inset, extra + 1);
            if (rng.next() < 0.5)
                cairo_rectangle(cr, x + w / 2 - 1.2, top - extra - rng.range(16, 36), 2.4, 40);
        }
        blocks.push_back({x, w, top});
        // A quarter of the blocks are followed by a gap of 4 to 14 points; the others stand wall
        // to wall.
        x += w + (rng.next() < 0.25 ? rng.range(4, 14) : 0);
    }
    cairo_fill(cr);
    if (windowAlpha <= 0) return;
    // sparse lit windows: enough to read as a city, too few to pull the eye from the figure
    source(cr, windows, windowAlpha);
    // Windows are 7 by 10 on a grid of 16 by 22, and about one place in seven is lit. A block 60
    // wide has room for three columns, at 9, 25 and 41 points from its left wall.
    for (const Block& b : blocks)
        for (double y = b.top + 14; y < HEIGHT - 10; y += 22)
            for (double x = b.x + 9; x + 8 < b.x + b.w - 6; x += 16)
                if (rng.next() < 0.14) cairo_rectangle(cr, x, y, 7, 10);
    cairo_fill(cr);
}

// Puts ground and trees into one path and fills it once, so overlaps do not darken under a
// translucent source.
void pines(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    groundLine(cr, baseY, height * 0.18, rng);
    for (double x = -10; x < WIDTH + 20; x += rng.range(12, 34)) {
        double h = height * rng.range(0.45, 1.0);
        double w = h * rng.range(0.26, 0.34);
        double foot = baseY; // at or below the ground everywhere, so no sky shows under a tree
        // three tiers, each a triangle a little narrower than the one below
        for (int tier = 0; tier < 3; ++tier) {
            // For a tree 100 high the tiers start 0, 27 and 54 above the foot and end 100, 95 and
            // 90 above it, with widths of 100, 78 and 56%. The upper tiers stick out past the
            // sloping sides below, which makes the stepped edge.
            double tierBottom = foot - tier * h * 0.27;
            double tierTop = foot - h + tier * h * 0.05;
            double tierW = w * (1.0 - tier * 0.22);
            // Runs clockwise like the ground's outline; with the opposite direction the overlaps
            // would cancel out under the winding rule and leave holes.
            cairo_move_to(cr, x - tierW / 2, tierBottom);
            cairo_line_to(cr, x, tierTop);
            cairo_line_to(cr, x + tierW / 2, tierBottom);
            cairo_close_path(cr);
        }
        cairo_rectangle(cr, x - 1.5, foot - 4, 3, height * 0.2);
    }
    cairo_fill(cr);
}

void acacias(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    groundLine(cr, baseY, height * 0.08, rng);
    // The ground is filled on its own because the trunks that follow are strokes, and a stroke
    // would also trace the ground's outline.
    cairo_fill(cr);
    const int trees = rng.pick(2, 3);
    double x = rng.range(20, 120);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < trees; ++i) {
        double h = height * rng.range(0.7, 1.0);
        double w = h * rng.range(1.3, 1.7);
        double top = baseY - h;
        // a forked trunk under a flat, wide crown
        cairo_set_line_width(cr, h * 0.05);
        cairo_move_to(cr, x, baseY + 4);
        cairo_curve_to(cr, x, baseY - h * 0.4, x - w * 0.12, top + h * 0.3, x - w * 0.22, top + h * 0.1);
        // The second limb begins 35% of the way up, near the first, and leans to the right.
        cairo_move_to(cr, x, baseY - h * 0.35);
        cairo_curve_to(cr, x + w * 0.05, top + h * 0.4, x + w * 0.15, top + h * 0.25, x + w * 0.25,
                       top + h * 0.1);
        cairo_stroke(cr);
        for (int k = 0; k < 5; ++k) {
            // Five clumps sit at -0.36, -0.18, 0, 0.18 and 0.36 of the crown's width, shifted by
            // up to 6 points so the row looks uneven.
            double cx = x + w * (-0.36 + 0.18 * k) + rng.range(-6, 6);
            double cy = top + rng.range(-3, 6);
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Turns the unit circle into a flat ellipse. The path keeps that shape after the
            // restore, so the five can be filled together.
            cairo_scale(cr, w * 0.16, h * 0.11);
            circle(cr, 0, 0, 1);
            cairo_restore(cr);
        }
        cairo_fill(cr);
        x += rng.range(240, 360);
        if (x > WIDTH + 40) break;
    }
}

void dunes(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    // crests lean one way, as the wind leaves them: a long slope up, a short fall on the lee side
    double x = -rng.range(60, 160);
    double y = baseY - height * rng.range(0.1, 0.4);
    cairo_move_to(cr, -30, y);
    cairo_line_to(cr, x, y);
    while (x < WIDTH + 40) {
        double w = rng.range(220, 380);
        // The climb takes 68% of the width and the fall the other 32%.
        double crestX = x + w * 0.68;
        double crestY = baseY - height * rng.range(0.55, 1.0);
        double endX = x + w;
        double endY = baseY - height * rng.range(0.05, 0.35);
        // The first control point is level with the start, and the last one of the next curve is
        // level with the end, so neighbouring dunes meet in a smooth trough.
        cairo_curve_to(cr, x + w * 0.3, y, crestX - w * 0.22, crestY + 6, crestX, crestY);
        cairo_curve_to(cr, crestX + w * 0.06, crestY + 4, endX - w * 0.14, endY, endX, endY);
        x = endX;
        y = endY;
    }
    closeToBottom(cr);
    cairo_fill(cr);
}

void mesas(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    cairo_move_to(cr, -20, baseY);
    for (double x = rng.range(0, 80); x < WIDTH + 20; x += rng.range(140, 260)) {
        double w = rng.range(80, 170);
        double h = height * rng.range(0.45, 1.0);
        // The sides are steep above and less steep below: with h = 100 the left side climbs 60
        // points over 18 across, then 40 over 6.75 to the flat top.
        double slope = h * 0.45;
        cairo_line_to(cr, x, baseY);
        cairo_line_to(cr, x + slope * 0.4, baseY - h * 0.6);
        cairo_line_to(cr, x + slope * 0.55, baseY - h);
        cairo_line_to(cr, x + w - slope * 0.5, baseY - h);
        cairo_line_to(cr, x + w - slope * 0.35, baseY - h * 0.55);
        cairo_line_to(cr, x + w, baseY);
    }
    cairo_line_to(cr, WIDTH + 20, baseY);
    closeToBottom(cr);
    cairo_fill(cr);
}

void canopy(cairo_t* cr, double baseY, double height, uint64_t seed) {
    Rng rng(seed);
    cairo_rectangle(cr, -20, baseY - height * 0.2, WIDTH + 40, HEIGHT);
    for (double x = -30; x < WIDTH + 40;) {
        double r = height * rng.range(0.3, 0.55);
        // Adding the radius makes the random shift apply to the crown's top, which lies between
        // the full height and half of it.
        circle(cr, x, baseY - height + r + rng.range(0, height * 0.5), r);
        // The step is at most 1.4 radii. Even after the largest crown, 0.55 of the height, the
        // extra 0.4 radius is 0.22, less than the smallest next radius of 0.3, so neighbours
        // overlap from side to side.
        x += r * rng.range(0.9, 1.4);
    }
    cairo_fill(cr);
}

void mountains(cairo_t* cr, double baseY, double height, uint64_t seed, Rgb colour, Rgb snow) {
    Rng rng(seed);
    cairo_new_path(cr);
    cairo_move_to(cr, -20, baseY - height * 0.3);
    for (double x = -20; x < WIDTH + 20;) {
        double w = rng.range(110, 210);
        double peak = baseY - height * rng.range(0.55, 1.0);
        // A mountain is three points: the peak left of the middle, a shoulder a little lower on
        // the right, and the saddle where the next one starts.
        cairo_line_to(cr, x + w * rng.range(0.35, 0.5), peak);
        cairo_line_to(cr, x + w * rng.range(0.6, 0.7), peak + height * rng.range(0.08, 0.18));
        cairo_line_to(cr, x + w, baseY - height * rng.range(0.2, 0.45));
        x += w;
    }
    closeToBottom(cr);
    source(cr, colour);
    cairo_save(cr);
    // Keeps the outline so that it can become the clip, which holds the snow on the mountains. The
    // restore at the end lifts the clip again.
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    // snow above a wavering line high on the slopes
    source(cr, snow);
    // Peaks reach 55 to 100% of the height, so the lower ones stay bare and the higher ones get
    // caps.
    double snowLine = baseY - height * 0.72;
    cairo_move_to(cr, -20, snowLine);
    for (double x = -20; x <= WIDTH + 20; x += 24)
        cairo_line_to(cr, x, snowLine + rng.range(-8, 14));
    // Closes the snow area far above the peaks; the clip cuts away whatever lies over the sky.
    cairo_line_to(cr, WIDTH + 20, -20);
    cairo_line_to(cr, -20, -20);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void icebergs(cairo_t* cr, double waterY, double height, uint64_t seed, Rgb ice, Rgb shade, Rgb water) {
    Rng rng(seed);
    // Painted before the ice, so the icebergs and their reflections lie on top of the water.
    linear(cr, 0, waterY, 0, HEIGHT, water, darken(water, 0.35));
    cairo_rectangle(cr, -20, waterY, WIDTH + 40, HEIGHT - waterY + 20);
    cairo_fill(cr);
    for (double x = rng.range(-60, 40); x < WIDTH + 40; x += rng.range(200, 320)) {
        double w = rng.range(120, 230);
        double h = height * rng.range(0.4, 1.0);
        double peakX = x + w * rng.range(0.3, 0.6);
        double shoulder = rng.range(0.45, 0.7);
        // lit face on the left, shaded face on the right of the ridge
        source(cr, ice);
        cairo_move_to(cr, x, waterY);
        cairo_line_to(cr, x + w * 0.12, waterY - h * shoulder);
        cairo_line_to(cr, peakX, waterY - h);
        // Both faces use this same slanting ridge, from the peak to a point 4% of the width
        // further right, so they meet without a gap.
        cairo_line_to(cr, peakX + w * 0.04, waterY);
        cairo_close_path(cr);
        cairo_fill(cr);
        source(cr, shade);
        cairo_move_to(cr, peakX, waterY - h);
        cairo_line_to(cr, x + w * 0.8, waterY - h * shoulder * 0.8);
        cairo_line_to(cr, x + w, waterY);
        cairo_line_to(cr, peakX + w * 0.04, waterY);
        cairo_close_path(cr);
        cairo_fill(cr);
        // a faint reflection, squashed and broken into lines
        source(cr, ice, 0.14);
        for (double y = waterY + 6; y < waterY + h * 0.5; y += 9) {
            // Goes from 0 at the waterline to 1 at half the iceberg's height, narrowing the lines
            // to nothing. For h = 100 there are five lines, 6, 15, 24, 33 and 42 points down.
            double t = (y - waterY) / (h * 0.5);
            double half = w * 0.5 * (1 - t);
            cairo_rectangle(cr, x + w * 0.5 - half + rng.range(-6, 6), y, 2 * half, 3);
        }
        cairo_fill(cr);
    }
}

void cornerLeaves(cairo_t* cr, double height, uint64_t seed) {
    Rng rng(seed);
    for (int side = 0; side < 2; ++side) {
        double rootX = side == 0 ? -30 : WIDTH + 30;
        double dir = side == 0 ? 1 : -1;
        for (int i = 0; i < 5; ++i) {
            double len = height * rng.range(0.6, 1.0);
            // The leaf below is drawn pointing straight up, so the two quarter turns cancel out
            // and what remains is its lean: about 20 degrees for the first leaf to 77 for the
            // last, before the random shift, and towards the middle on both sides.
            double angle = -PI / 2 + dir * (0.35 + 0.25 * i + rng.range(-0.08, 0.08));
            double wid = len * rng.range(0.22, 0.3);
            cairo_save(cr);
            cairo_translate(cr, rootX, HEIGHT + 20);
            cairo_rotate(cr, angle + PI / 2);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, wid, -len * 0.3, wid * 0.8, -len * 0.75, 0, -len);
            cairo_curve_to(cr, -wid * 0.8, -len * 0.75, -wid, -len * 0.3, 0, 0);
            cairo_restore(cr);
        }
    }
    cairo_fill(cr);
}

void stars(cairo_t* cr, double bottom, int count, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, WIDTH);
        // The second factor pulls stars upwards, so they thin out towards the bottom and do not
        // pass it.
        double y = rng.range(0, bottom) * rng.range(0.4, 1.0);
        cairo_set_source_rgba(cr, 1, 1, 1, rng.range(0.15, 0.6));
        circle(cr, x, y, rng.range(0.6, 1.5));
        // Filled one by one because the alpha differs from star to star.
        cairo_fill(cr);
    }
}

void glowDisc(cairo_t* cr, double cx, double cy, double r, Rgb colour, double alpha) {
    // The halo fades to nothing at three radii and stays clear beyond, so painting the whole
    // surface changes nothing further out.
    radial(cr, cx, cy, r * 3, colour, colour, alpha * 0.35, 0);
    cairo_paint(cr);
    source(cr, colour, alpha);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
}

void aurora(cairo_t* cr, double y, double amplitude, Rgb colour, uint64_t seed) {
    Rng rng(seed);
    const double phase = rng.range(0, 6.28);
    const double step = 2;
    // thin curtains hanging from a wavering lower edge, bright at the edge and fading upwards
    for (double x = -10; x <= WIDTH + 10; x += step) {
        double edge = y + amplitude * std::sin(x / 170.0 + phase) + 0.4 * amplitude * std::sin(x / 61.0);
        double ripple = std::sin(x / 53.0 + phase * 2);
        double h = amplitude * 2.2 + 50 * ripple * ripple;
        // Varies between 0.06 and 0.30, so a curtain grows faint in places but does not vanish.
        double strength = 0.18 + 0.12 * std::sin(x / 97.0 + phase * 3);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, edge - h, 0, edge + 10);
        cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0);
        // The brightest point lies just above the edge: with h = 100 the gradient is 110 long and
        // peaks 93.5 down, 6.5 above the edge. It then fades out by 10 points below.
        cairo_pattern_add_color_stop_rgba(p, 0.85, colour.r, colour.g, colour.b, strength);
        cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, p);
        // Covers exactly the gradient's length, so the strip starts and ends fully clear and shows
        // no hard border.
        cairo_rectangle(cr, x, edge - h, step, h + 10);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void sky(cairo_t* cr, Rgb top, Rgb horizon, double horizonY) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizonY);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    // The extra stop bends the blend between the two colours. Below horizonY the gradient simply
    // goes on in the horizon colour.
    Rgb mid = mix(top, horizon, SKY_MID_MIX);
    cairo_pattern_add_color_stop_rgb(p, SKY_MID_AT, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, horizon.r, horizon.g, horizon.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void vignette(cairo_t* cr, double alpha) {
    // Clear up to 0.35 of the height from the centre and darkest from 0.8 on. For a height of 1000
    // the darkening starts 350 points out and is complete at 800.
    cairo_pattern_t* p = cairo_pattern_create_radial(WIDTH / 2, HEIGHT * 0.45, HEIGHT * 0.35, WIDTH / 2,
                                                     HEIGHT * 0.45, HEIGHT * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, alpha);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

} // namespace scenery
