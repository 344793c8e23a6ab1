/*
 * Builds the ball pictures as a list of sprites whose draw functions run later. The function add
 * combines seven palettes with ten patterns: skin k of a level takes entry k of PAIRS for its two
 * colours and entry k of PATTERNS for its drawing. drawBall clips to the disc, lets the pattern
 * fill the frame and lays the shade on top, so patterns may paint past the rim. Two extra sprites
 * follow the skins, a plain ball and a dark disc with a padlock.
 */
#include "Balls.h"

#include "Glyphs.h"
#include "Paint.h"

#include <array>
#include <cmath>

using namespace paint;

namespace balls {

namespace {

// Serves as both the centre coordinate and the radius, 43 points, so the ball touches all four
// sides of its frame.
constexpr double R = SIZE / 2.0;
constexpr int PALETTE_SIZE = 6;
using Palette = std::array<uint32_t, PALETTE_SIZE>;

// One family of colours per level, in level order: City, Forest, Savanna, Desert, Jungle, Tundra, Pole.
const std::array<Palette, LEVELS> PALETTES = {{
    {0x2B2D42, 0x3D5A80, 0xEE6C4D, 0xF2A541, 0x5C9EAD, 0x8D99AE},
    {0x1B4332, 0x2D6A4F, 0x74A57F, 0xA47551, 0xC8553D, 0xE9C46A},
    {0x7F4F24, 0xC8793A, 0xE9A23B, 0x9C6644, 0x606C38, 0xD4573B},
    {0x9C4A2E, 0xD68C45, 0xE7C27D, 0x2A9D8F, 0x6B4E71, 0xB5651D},
    {0x0B5D4B, 0x1E8C5A, 0x8CC63F, 0xF4A259, 0xC2185B, 0x136F8C},
    {0x4A6274, 0x7895A8, 0xA3B18A, 0x6D5D6E, 0x2F3E46, 0xC6A15B},
    {0x14213D, 0x3A6EA5, 0x8ECAE6, 0x6C5B7B, 0x2EC4B6, 0xE63946},
}};

// Which two palette colours each of a level's ten skins wears (main, second).
const std::array<std::array<int, 2>, SKINS_PER_LEVEL> PAIRS = {
    {{1, 3}, {2, 0}, {4, 1}, {0, 3}, {5, 2}, {1, 4}, {3, 0}, {2, 5}, {0, 4}, {5, 1}}};

void ringedSolid(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    cairo_set_line_width(cr, 5);
    source(cr, b);
    circle(cr, R, R, R - 10);
    cairo_stroke(cr);
}

// Of seven bands about 12.3 points high, 1, 3 and 5 take the second colour, which leaves the main
// colour at both ends.
void stripes(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    source(cr, b);
    const double band = SIZE / 7.0;
    for (int i = 1; i < 7; i += 2)
        cairo_rectangle(cr, 0, i * band, SIZE, band);
    cairo_fill(cr);
}

// Odd rows shift by half a step and rows lie 0.866 steps apart, the height of an equilateral
// triangle, so neighbouring dots are equally spaced. The test against 0 also holds for row -1,
// where % gives -1.
void dots(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    source(cr, b);
    const double step = 19;
    for (int row = -1; row < 7; ++row)
        for (int col = -1; col < 7; ++col) {
            double x = col * step + (row % 2 != 0 ? step / 2 : 0) + 4;
            double y = row * step * 0.866 + 6;
            circle(cr, x, y, 5.2);
        }
    cairo_fill(cr);
}

// Paints from the largest disc inwards, each covering the middle of the last. The radii are 43,
// 33.5, 24, 14.5 and 5, and the main colour comes first and last.
void rings(cairo_t* cr, Rgb a, Rgb b) {
    for (int i = 0; i < 5; ++i) {
        source(cr, i % 2 == 0 ? a : b);
        circle(cr, R, R, R - i * 9.5);
        cairo_fill(cr);
    }
}

// After the turn the positive x side faces the upper right, and that half gets the second colour.
// The shapes are longer than SIZE because the frame's diagonal is, and the light line covers the
// seam.
void halves(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, R, R);
    cairo_rotate(cr, -PI / 4);
    source(cr, b);
    cairo_rectangle(cr, 0, -SIZE, SIZE, 2 * SIZE);
    cairo_fill(cr);
    source(cr, LIGHT, 0.9);
    cairo_rectangle(cr, -1.5, -SIZE, 3, 2 * SIZE);
    cairo_fill(cr);
    cairo_restore(cr);
}

void swirl(cairo_t* cr, Rgb a, Rgb b) {
    // Two tear drops wound round each other, each with an eye of the other colour.
    source(cr, a);
    cairo_paint(cr);
    source(cr, b);
    cairo_new_path(cr);
    // The outline runs down the right rim, up to the centre round a small circle bulging left,
    // then to the top round one bulging right. The reversed arc cuts that upper bulge out of the
    // shape.
    cairo_arc(cr, R, R, R, -PI / 2, PI / 2);
    cairo_arc(cr, R, R + R / 2, R / 2, PI / 2, 3 * PI / 2);
    cairo_arc_negative(cr, R, R - R / 2, R / 2, PI / 2, -PI / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
    circle(cr, R, R - R / 2, 7);
    cairo_fill(cr);
    source(cr, a);
    circle(cr, R, R + R / 2, 7);
    cairo_fill(cr);
}

// One colour running from light to deep, with a low hill of the second colour: a tiny landscape.
void gradient(cairo_t* cr, Rgb a, Rgb b) {
    linear(cr, 0, 0, 0, SIZE, lighten(a, 0.28), darken(a, 0.12));
    cairo_paint(cr);
    source(cr, b);
    cairo_move_to(cr, 0, SIZE * 0.68);
    cairo_curve_to(cr, SIZE * 0.3, SIZE * 0.5, SIZE * 0.62, SIZE * 0.56, SIZE, SIZE * 0.64);
    cairo_line_to(cr, SIZE, SIZE);
    cairo_line_to(cr, 0, SIZE);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Six wedges of 60 degrees counted clockwise from the top, of which 0, 2 and 4 are filled.
// cairo_arc itself joins the centre to the start of the arc, and its radius of SIZE reaches beyond
// the rim.
void segments(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    source(cr, b);
    for (int i = 0; i < 6; i += 2) {
        cairo_move_to(cr, R, R);
        cairo_arc(cr, R, R, SIZE, i * PI / 3 - PI / 2, (i + 1) * PI / 3 - PI / 2);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    source(cr, LIGHT);
    circle(cr, R, R, 7);
    cairo_fill(cr);
}

// Stripe centres fall at -33, -11, 11 and 33, each stripe 11 wide, so the gaps are 11 too and the
// middle keeps the main colour.
void diagonals(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, R, R);
    cairo_rotate(cr, PI / 4);
    source(cr, b);
    for (int i = -3; i <= 3; i += 2)
        cairo_rectangle(cr, i * 11 - 5.5, -SIZE, 11, 2 * SIZE);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The upper edge goes left to right and the lower one comes back, 28 points further down at each
// corner, which keeps the band equally thick.
void zigzag(cairo_t* cr, Rgb a, Rgb b) {
    source(cr, a);
    cairo_paint(cr);
    source(cr, b);
    const int teeth = 6;
    const double w = static_cast<double>(SIZE) / teeth;
    cairo_move_to(cr, 0, R - 14);
    for (int i = 0; i < teeth; ++i) {
        cairo_line_to(cr, (i + 0.5) * w, R - 4);
        cairo_line_to(cr, (i + 1) * w, R - 14);
    }
    cairo_line_to(cr, SIZE, R + 14);
    for (int i = teeth - 1; i >= 0; --i) {
        cairo_line_to(cr, (i + 0.5) * w, R + 24);
        cairo_line_to(cr, i * w, R + 14);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

void plain(cairo_t* cr, Rgb a, Rgb) {
    source(cr, a);
    cairo_paint(cr);
}

using Pattern = void (*)(cairo_t*, Rgb, Rgb);
// An entry's position is the skin's number within its level, as in PAIRS, so moving one changes
// the look of existing ids.
const std::array<Pattern, SKINS_PER_LEVEL> PATTERNS = {ringedSolid, stripes,  dots,     rings,     halves,
                                                       swirl,       gradient, segments, diagonals, zigzag};

// A faint shade towards the lower right gives the flat ball a little body without any shine.
void shade(cairo_t* cr) {
    // Nothing darkens inside the inner circle, which sits towards the upper left; from there black
    // rises to 16 percent at the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(R * 0.8, R * 0.8, R * 0.6, R, R, R);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.16);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void drawBall(cairo_t* cr, Pattern pattern, Rgb a, Rgb b) {
    cairo_save(cr);
    circle(cr, R, R, R);
    cairo_clip(cr);
    cairo_push_group(cr);
    pattern(cr, a, b);
    shade(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void add(SpriteList& out) {
    for (int level = 0; level < LEVELS; ++level)
        for (int k = 0; k < SKINS_PER_LEVEL; ++k) {
            const Palette& p = PALETTES[static_cast<size_t>(level)];
            Rgb a = hex(p[static_cast<size_t>(PAIRS[static_cast<size_t>(k)][0])]);
            Rgb b = hex(p[static_cast<size_t>(PAIRS[static_cast<size_t>(k)][1])]);
            Pattern pattern = PATTERNS[static_cast<size_t>(k)];
            // Level index 2 with k 4 gives 3 * 100 + 4 + 1 = 305.
            int id = (level + 1) * 100 + k + 1;
            // The draw function captures by value, since it runs after the loop's variables are
            // gone.
            out.push_back({"balls/" + std::to_string(id),
                           SIZE,
                           SIZE,
                           [=](cairo_t* cr) { drawBall(cr, pattern, a, b); },
                           {}});
        }
    // The neutral ball: the pieces of a smashed ball and the pop-up's ball before a skin is known.
    out.push_back(
        {"balls/1", SIZE, SIZE, [](cairo_t* cr) { drawBall(cr, plain, hex(0x3A4050), hex(0x3A4050)); }, {}});
    out.push_back({"balls/locked",
                   SIZE,
                   SIZE,
                   [](cairo_t* cr) {
                       source(cr, hex(0x111318), 0.9);
                       circle(cr, R, R, R);
                       cairo_fill(cr);
                       source(cr, LIGHT);
                       glyphs::padlock(cr, R - 17, R - 19, 34);
                   },
                   {}});
}

} // namespace balls
