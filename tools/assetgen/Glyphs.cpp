/*
 * Draws small icon shapes with cairo from fractions of the box it is given, so one shape serves
 * different sizes. Apart from the coin, the shapes paint in whatever source the caller has set,
 * and they wrap their changes to fill rule, line width and joins in save and restore, so nothing
 * leaks into the caller's next drawing. The coin sets its own colours and leaves its last source
 * and line width behind.
 */
#include "Glyphs.h"

#include "Paint.h"

#include <cmath>

using namespace paint;

namespace glyphs {

// Fills the body first and then strokes the shackle down into it. With size 100 at the origin the
// body is 80 wide, centred, and runs from y = 45 to 100.
void padlock(cairo_t* cr, double x, double y, double size) {
    const double bodyTop = y + size * 0.45;
    const double bodyW = size * 0.8;
    const double bodyX = x + (size - bodyW) / 2;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, bodyX, bodyTop, bodyW, size * 0.55, size * 0.1);
    circle(cr, x + size / 2, bodyTop + size * 0.22, size * 0.08);
    cairo_rectangle(cr, x + size / 2 - size * 0.035, bodyTop + size * 0.22, size * 0.07, size * 0.18);
    cairo_fill(cr);
    cairo_set_line_width(cr, size * 0.12);
    cairo_new_path(cr);
    // Angles grow clockwise on cairo's downward y axis, so PI to 2 PI passes over the top and ends
    // at the right, where the next line continues down the right leg. The left leg needs its own
    // move.
    cairo_arc(cr, x + size / 2, y + size * 0.3, size * 0.23, PI, 2 * PI);
    // Both legs end one point inside the body, which leaves no seam between stroke and fill.
    cairo_line_to(cr, x + size / 2 + size * 0.23, bodyTop + 1);
    cairo_move_to(cr, x + size / 2 - size * 0.23, y + size * 0.3);
    cairo_line_to(cr, x + size / 2 - size * 0.23, bodyTop + 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Walks once round the circle, 45 degrees to a tooth: root arc, tip arc, root arc. cairo_arc joins
// its start to the current point with a straight line, and those lines form the slanting flanks.
void gear(cairo_t* cr, double x, double y, double size) {
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const int teeth = 8;
    const double outer = size * 0.5;
    const double inner = size * 0.38;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth; ++i) {
        double a = 2 * PI * i / teeth;
        double half = PI / teeth;
        // With half at 22.5 degrees, the root ends 12.4 degrees before the tooth's middle and the
        // tip starts 7.9 degrees before it. The third arc stops at the angle where the next
        // tooth's first one starts.
        cairo_arc(cr, cx, cy, inner, a - half, a - half * 0.55);
        cairo_arc(cr, cx, cy, outer, a - half * 0.35, a + half * 0.35);
        cairo_arc(cr, cx, cy, inner, a + half * 0.55, a + half);
    }
    cairo_close_path(cr);
    // Lies wholly inside the toothed outline, so the even-odd rule leaves it open as the axle
    // hole.
    circle(cr, cx, cy, size * 0.16);
    cairo_fill(cr);
    cairo_restore(cr);
}

// With size 100 the gap is 7, the lid spans y = 32 to 52 and the body 59 to 100, with the body's
// outer edges drawn in by 7.
void giftBox(cairo_t* cr, double x, double y, double size) {
    const double gap = size * 0.07;
    const double lidY = y + size * 0.32;
    const double lidH = size * 0.2;
    const double bodyY = lidY + lidH + gap;
    const double cx = x + size / 2;
    cairo_save(cr);
    // lid and body, each split by the ribbon's gap
    cairo_rectangle(cr, x, lidY, size / 2 - gap / 2, lidH);
    cairo_rectangle(cr, cx + gap / 2, lidY, size / 2 - gap / 2, lidH);
    const double inset = size * 0.07;
    cairo_rectangle(cr, x + inset, bodyY, size / 2 - gap / 2 - inset, y + size - bodyY);
    cairo_rectangle(cr, cx + gap / 2, bodyY, size / 2 - gap / 2 - inset, y + size - bodyY);
    cairo_fill(cr);
    // the bow
    cairo_set_line_width(cr, size * 0.075);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * size * 0.16, lidY - size * 0.12);
        cairo_rotate(cr, side * 0.45);
        cairo_scale(cr, 1.0, 0.62);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, size * 0.15, 0, 2 * PI);
        // The path keeps its squashed shape after the restore while the pen returns to round, so
        // the loop is stroked with an even width.
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void levelStack(cairo_t* cr, double x, double y, double size) {
    // three stacked layers, the top one whole, the lower ones showing as bands
    const double cx = x + size / 2;
    const double w = size / 2;
    const double h = size * 0.26;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, size * 0.075);
    const double top = y + size * 0.12;
    cairo_move_to(cr, cx, top);
    cairo_line_to(cr, cx + w, top + h);
    cairo_line_to(cr, cx, top + 2 * h);
    cairo_line_to(cr, cx - w, top + h);
    cairo_close_path(cr);
    // Keeps the path so that the stroke can follow it; the round joins then soften the corners of
    // the filled diamond.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    for (int i = 1; i <= 2; ++i) {
        double dy = i * size * 0.2;
        // Draws just the two front edges of a lower layer, moved down by 20 and then 40 points for
        // size 100.
        cairo_move_to(cr, cx - w, top + h + dy);
        cairo_line_to(cr, cx, top + 2 * h + dy);
        cairo_line_to(cr, cx + w, top + h + dy);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void skull(cairo_t* cr, double x, double y, double size) {
    const double cx = x + size / 2;
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_sub_path(cr);
    // Runs clockwise from 148 to 392 degrees, over the top of the head, and leaves the bottom open
    // for the jaw.
    cairo_arc(cr, cx, y + size * 0.42, size * 0.42, PI * 0.82, PI * 2.18);
    cairo_line_to(cr, cx + size * 0.24, y + size * 0.78);
    cairo_line_to(cr, cx + size * 0.24, y + size * 0.98);
    cairo_line_to(cr, cx - size * 0.24, y + size * 0.98);
    cairo_line_to(cr, cx - size * 0.24, y + size * 0.78);
    cairo_close_path(cr);
    // Eyes, nose and tooth gaps must stay inside the outline and apart from one another: under the
    // even-odd rule an overlap of two holes would be filled again.
    circle(cr, cx - size * 0.17, y + size * 0.46, size * 0.12);
    circle(cr, cx + size * 0.17, y + size * 0.46, size * 0.12);
    cairo_move_to(cr, cx, y + size * 0.6);
    cairo_line_to(cr, cx + size * 0.06, y + size * 0.72);
    cairo_line_to(cr, cx - size * 0.06, y + size * 0.72);
    cairo_close_path(cr);
    // teeth gaps
    for (int i = -1; i <= 1; i += 2)
        cairo_rectangle(cr, cx + i * size * 0.08 - size * 0.02, y + size * 0.86, size * 0.04, size * 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

void crown(cairo_t* cr, double x, double y, double width, double height) {
    const double base = y + height * 0.78;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x + width * 0.06, base);
    cairo_line_to(cr, x + width * 0.02, y + height * 0.2);
    cairo_line_to(cr, x + width * 0.3, y + height * 0.48);
    cairo_line_to(cr, x + width * 0.5, y + height * 0.08);
    cairo_line_to(cr, x + width * 0.7, y + height * 0.48);
    cairo_line_to(cr, x + width * 0.98, y + height * 0.2);
    cairo_line_to(cr, x + width * 0.94, base);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The band starts 6% of the height below the pointed part and ends at the bottom of the box,
    // which leaves a thin clear line between the two.
    roundedRect(cr, x + width * 0.06, base + height * 0.06, width * 0.88, height * 0.16, height * 0.05);
    cairo_fill(cr);
    const double dot = height * 0.09;
    circle(cr, x + width * 0.02, y + height * 0.14, dot);
    // Its centre lies one radius down, so the ball touches the top of the box and still overlaps
    // the middle point, whose tip is at 8% of the height.
    circle(cr, x + width * 0.5, y + dot, dot);
    circle(cr, x + width * 0.98, y + height * 0.14, dot);
    cairo_fill(cr);
    cairo_restore(cr);
}

void playSign(cairo_t* cr, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    roundedRect(cr, x, y, width, height, height * 0.22);
    // A triangle's centroid sits nearer its flat side, so the shape is moved right by 5% of the
    // height. For a sign of 60 by 40, s is 10.4 and the corners lie at 23.7 and 42.4, which puts
    // the centroid at 29.9, almost the middle.
    const double cx = x + width / 2 + height * 0.05;
    const double cy = y + height / 2;
    const double s = height * 0.26;
    cairo_move_to(cr, cx - s * 0.8, cy - s);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx - s * 0.8, cy + s);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    const Rgb rim = hex(0xD9922A);
    const Rgb face = hex(0xF5B942);
    const Rgb mark = hex(0xFCD778);
    source(cr, rim);
    circle(cr, cx, cy, r);
    cairo_fill(cr);
    source(cr, face);
    // Moved up by 4% of the radius, the face leaves a rim of 0.10 r at the top and 0.18 r at the
    // bottom, which gives the flat coin some weight.
    circle(cr, cx, cy - r * 0.04, r * 0.86);
    cairo_fill(cr);
    source(cr, rim);
    cairo_set_line_width(cr, r * 0.08);
    circle(cr, cx, cy - r * 0.04, r * 0.66);
    cairo_stroke(cr);
    // a small upright diamond as the emblem
    source(cr, mark);
    cairo_move_to(cr, cx, cy - r * 0.42);
    cairo_line_to(cr, cx + r * 0.26, cy - r * 0.04);
    cairo_line_to(cr, cx, cy + r * 0.34);
    cairo_line_to(cr, cx - r * 0.26, cy - r * 0.04);
    cairo_close_path(cr);
    cairo_fill(cr);
}

} // namespace glyphs
