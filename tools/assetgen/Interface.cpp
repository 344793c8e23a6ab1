/*
 * Registers the menu pictures as sprites, each with a name, a size in points and a function that
 * paints it later. Nothing is drawn while the list is built, so the functions capture what they
 * need by value. A drawing function starts at the top left of its own picture and has to fit the
 * size given beside its name, which several of them repeat as plain numbers.
 */
#include "Interface.h"

#include "Glyphs.h"
#include "Paint.h"

#include <cmath>
#include <functional>

using namespace paint;

namespace interface {

namespace {

const Rgb INK = hex(0x23252D);
const Rgb BADGE = hex(0x15171C);
const Rgb ALERT = hex(0xE5533D);

using GlyphFn = void (*)(cairo_t*, double, double, double);

// The pressed look swaps the colours: a solid light disc with a dark glyph instead of a faint disc
// with a light ring and glyph. Both branches end with the glyph's colour as the source, because
// the glyph paints in whatever is current.
void roundButton(cairo_t* cr, GlyphFn glyph, bool down) {
    const double size = down ? BUTTON_DOWN_SIZE : BUTTON_SIZE;
    const double c = size / 2;
    if (down) {
        source(cr, LIGHT);
        circle(cr, c, c, c);
        cairo_fill(cr);
        source(cr, INK);
    } else {
        source(cr, {1, 1, 1}, 0.12);
        circle(cr, c, c, c - 1.5);
        cairo_fill(cr);
        source(cr, LIGHT);
        cairo_set_line_width(cr, 3);
        // Half the line width is taken off the radius, so the 3-point ring ends exactly at the
        // picture's edge.
        circle(cr, c, c, c - 1.5);
        cairo_stroke(cr);
    }
    // The glyph's box scales with the button: 49.3 points when up, 43.1 when pressed.
    const double g = size * 0.44;
    glyph(cr, c - g / 2, c - g / 2, g);
}

// Paints the whole hand in the current source, so the same shape serves as shadow and as hand. The
// rounded parts share one fill, but the thumb is a separate stroke over the palm, which a
// translucent source would show as a darker patch.
void handShape(cairo_t* cr) {
    roundedRect(cr, 30, 4, 18, 68, 9);  // the pointing finger
    roundedRect(cr, 46, 42, 16, 40, 8); // three fingers folded into the palm
    roundedRect(cr, 59, 47, 15, 36, 7.5);
    roundedRect(cr, 71, 53, 12, 30, 6);
    roundedRect(cr, 24, 60, 59, 40, 15); // palm
    roundedRect(cr, 29, 98, 46, 16, 3);  // cuff
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 17);
    cairo_move_to(cr, 36, 86); // thumb, lying along the palm
    cairo_line_to(cr, 16, 66);
    cairo_stroke(cr);
}

void hand(cairo_t* cr) {
    // the shadow is painted as one shape so that overlapping parts do not darken twice
    cairo_save(cr);
    cairo_translate(cr, 2.5, 3);
    // The shape is drawn opaque into a temporary layer, and the 0.22 is applied once to the
    // finished layer.
    cairo_push_group(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    handShape(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.22);
    cairo_restore(cr);
    source(cr, LIGHT);
    handShape(cr);
    source(cr, INK, 0.3);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 48, 50); // the gaps between the folded fingers
    cairo_line_to(cr, 48, 68);
    cairo_move_to(cr, 60.5, 55);
    cairo_line_to(cr, 60.5, 70);
    cairo_move_to(cr, 72, 60);
    cairo_line_to(cr, 72, 72);
    cairo_move_to(cr, 24, 72); // the thumb's edge against the palm
    cairo_curve_to(cr, 30, 78, 36, 82, 42, 84);
    cairo_move_to(cr, 30, 99);
    cairo_line_to(cr, 74, 99);
    // The creases are stroked together as one path, so lines that meet do not darken each other.
    cairo_stroke(cr);
    source(cr, INK, 0.14);
    roundedRect(cr, 33.5, 8, 11, 11, 4.5); // nail
    cairo_fill(cr);
}

void fingerArea(cairo_t* cr) {
    // only the 4-point column at x = 62 is stretched, so the ends carry all of the rounding
    const double w = 128, h = 146;
    source(cr, {1, 1, 1}, 0.08);
    // The corners leave a straight stretch from x = 61.5 to 66.5, which holds the stretched column
    // from 62 to 66. A larger radius or a narrower picture would bring the curve into that column.
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 60);
    cairo_fill(cr);
    source(cr, LIGHT, 0.6);
    cairo_set_line_width(cr, 3);
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 60);
    cairo_stroke(cr);
}

void scoreRing(cairo_t* cr) {
    // Half of the 502 points that add() gives this picture; the two have to change together.
    const double c = 251;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
    cairo_set_line_width(cr, 4);
    circle(cr, c, c, c - 6);
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.04);
    cairo_set_line_width(cr, 1.5);
    circle(cr, c, c, c - 16);
    cairo_stroke(cr);
}

void plusFrame(cairo_t* cr, int frame) {
    // a short breath: the sign swells and makes a quarter turn, ending where it began
    double t = static_cast<double>(frame) / PLUS_FRAMES;
    // Frame 0 has scale 1 and no turn, frame 5 has 1.22 and 45 degrees, frame 9 has 1.07 and 81
    // degrees. A frame 10 would look like frame 0, since a plus repeats after a quarter turn, so
    // the loop has no doubled frame. At the peak an arm reaches 12.2 * 1.22 = 14.9 points, just
    // inside the 16 available.
    double scale = 1 + 0.22 * std::sin(PI * t);
    cairo_translate(cr, 16, 16);
    cairo_rotate(cr, t * PI / 2);
    cairo_scale(cr, scale, scale);
    source(cr, LIGHT);
    cairo_set_line_width(cr, 4.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, -10, 0);
    cairo_line_to(cr, 10, 0);
    cairo_move_to(cr, 0, -10);
    cairo_line_to(cr, 0, 10);
    cairo_stroke(cr);
}

Sprite sprite(const std::string& name, int w, int h, std::function<void(cairo_t*)> draw) {
    return {name, w, h, std::move(draw), {}};
}

} // namespace

void add(SpriteList& out) {
    out.push_back(sprite("coin", 48, 48, [](cairo_t* cr) { glyphs::coin(cr, 24, 24, 23.5); }));
    out.push_back(sprite("lock", 36, 36, [](cairo_t* cr) {
        source(cr, LIGHT);
        glyphs::padlock(cr, 2, 1, 33);
    }));
    out.push_back(sprite("locker", 90, 32, [](cairo_t* cr) {
        source(cr, BADGE, 0.85);
        // A radius of half the height makes both ends half circles.
        roundedRect(cr, 0, 0, 90, 32, 16);
        cairo_fill(cr);
    }));
    out.push_back(sprite("lockerRight", 104, 56, [](cairo_t* cr) {
        source(cr, BADGE, 0.85);
        cairo_move_to(cr, 104, 0);
        cairo_line_to(cr, 28, 0);
        // The negative direction goes from the top to the bottom by way of the left, which rounds
        // the left end; the right edge stays straight.
        cairo_arc_negative(cr, 28, 28, 28, -PI / 2, PI / 2);
        cairo_line_to(cr, 104, 56);
        cairo_close_path(cr);
        cairo_fill(cr);
    }));
    out.push_back(sprite("notification", 30, 30, [](cairo_t* cr) {
        source(cr, LIGHT);
        circle(cr, 15, 15, 15);
        cairo_fill(cr);
        source(cr, ALERT);
        // Three points smaller than the light disc beneath, which remains visible as a ring.
        circle(cr, 15, 15, 12);
        cairo_fill(cr);
    }));
    const struct {
        const char* name;
        GlyphFn glyph;
    } buttons[] = {{"settings", glyphs::gear}, {"levels", glyphs::levelStack}, {"gift", glyphs::giftBox}};
    for (const auto& b : buttons) {
        // Copies the function pointer for the lambdas to hold by value, because the table is local
        // and is gone when they run.
        GlyphFn g = b.glyph;
        out.push_back(sprite(std::string("buttons/") + b.name, BUTTON_SIZE, BUTTON_SIZE,
                             [g](cairo_t* cr) { roundButton(cr, g, false); }));
        out.push_back(sprite(std::string("buttons/") + b.name + "Down", BUTTON_DOWN_SIZE, BUTTON_DOWN_SIZE,
                             [g](cairo_t* cr) { roundButton(cr, g, true); }));
    }
    out.push_back(sprite("circle2", 502, 502, scoreRing));
    out.push_back(sprite("fingerArea", 128, 146, fingerArea));
    out.push_back(sprite("hand", 86, 116, hand));
    out.push_back(sprite("shop/button", 350, 100, [](cairo_t* cr) {
        source(cr, {1, 1, 1}, 0.06);
        cairo_paint(cr);
    }));
    out.push_back(sprite("ad", 64, 44, [](cairo_t* cr) {
        source(cr, LIGHT);
        glyphs::playSign(cr, 2, 2, 60, 40);
    }));
    for (int f = 0; f < PLUS_FRAMES; ++f)
        out.push_back(sprite(frameName("plus", f), 32, 32, [f](cairo_t* cr) { plusFrame(cr, f); }));
}

} // namespace interface
