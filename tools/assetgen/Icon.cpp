/*
 * Paints one icon with cairo in a fixed 256-point square and renders it to PNG at several pixel
 * sizes and to SVG. The layers go down as tile, figure and ball, each covering what lies beneath
 * it. The single-file writers create the target folder, draw on a fresh surface and release it, so
 * nothing is carried from one call to the next. An empty string means success, and the two writers
 * of icon sets stop at the first error text they get.
 */
#include "Icon.h"

#include "Paint.h"

#include <cairo-svg.h>

#include <cmath>
#include <vector>

using namespace paint;

namespace icon {

namespace {

// The City level's colours: its first sky, and the first ball skin (blue with an amber ring).
const Rgb SKY_TOP = hex(0x2E3156);
const Rgb SKY_BOTTOM = hex(0xB86F73);
const Rgb BALL = hex(0x3D5A80);
const Rgb BALL_EDGE = hex(0x2B2D42);
const Rgb BALL_RING = hex(0xF2A541);

constexpr double CENTRE = DESIGN_SIZE / 2;
constexpr double TILE_INSET = 8;
constexpr double TILE_RADIUS = 54;
constexpr double HALO_RADIUS = 106;
constexpr double HALO_ALPHA = 0.14;
constexpr double FIGURE_HALF_SIDE = 68;
constexpr double FIGURE_TURN = -0.21; // radians: a figure caught turning reads as play, not as a box
constexpr double SPIKE_HALF_WIDTH = 22;
constexpr double SPIKE_DEPTH = 36;
constexpr double BALL_RADIUS = 29;
// Right of and below the middle, clear of the spike: its tip, 68 - 36 = 32 points from the centre,
// lands near (97, 135) after the turn, while the ball's left edge is at 148 - 29 = 119.
constexpr double BALL_X = 148;
constexpr double BALL_Y = 146;

struct Point {
    double x, y;
};

// The square's outline with one spike notched into its left side: the notch is part of the outline
// itself, so the scalable icon needs no erasing (which an SVG file cannot carry as paths).
std::vector<Point> figureOutline() {
    // Distance from the centre to a corner, half the diagonal: 68 * 1.414 is about 96.
    const double r = FIGURE_HALF_SIDE * std::sqrt(2.0);
    std::vector<Point> corners;
    for (int i = 0; i < 4; ++i) {
        const double a = FIGURE_TURN + PI / 4 + PI / 2 * i; // bottom right, bottom left, top left, top right
        corners.push_back({CENTRE + r * std::cos(a), CENTRE + r * std::sin(a)});
    }
    std::vector<Point> outline;
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i], b = corners[(i + 1) % 4];
        outline.push_back(a);
        if (i != 1) continue; // the left side, from the bottom-left to the top-left corner
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const Point along = {(b.x - a.x) / length, (b.y - a.y) / length};
        // With y growing downwards, the side runs up, about (0, -1) before the turn, so this
        // quarter turn gives (1, 0), pointing into the square. The opposite sign would make the
        // spike stick out.
        const Point inward = {-along.y, along.x};
        const Point mid = {(a.x + b.x) / 2, (a.y + b.y) / 2};
        outline.push_back({mid.x - along.x * SPIKE_HALF_WIDTH, mid.y - along.y * SPIKE_HALF_WIDTH});
        outline.push_back({mid.x + inward.x * SPIKE_DEPTH, mid.y + inward.y * SPIKE_DEPTH});
        outline.push_back({mid.x + along.x * SPIKE_HALF_WIDTH, mid.y + along.y * SPIKE_HALF_WIDTH});
    }
    return outline;
}

void tile(cairo_t* cr) {
    roundedRect(cr, TILE_INSET, TILE_INSET, DESIGN_SIZE - 2 * TILE_INSET, DESIGN_SIZE - 2 * TILE_INSET,
                TILE_RADIUS);
    linear(cr, 0, TILE_INSET, 0, DESIGN_SIZE - TILE_INSET, SKY_TOP, SKY_BOTTOM);
    cairo_fill(cr);
    source(cr, LIGHT, HALO_ALPHA);
    circle(cr, CENTRE, CENTRE, HALO_RADIUS);
    cairo_fill(cr);
}

void figure(cairo_t* cr) {
    // Drops any leftover path, so the first cairo_line_to has no current point and acts as a move.
    cairo_new_path(cr);
    for (const Point& p : figureOutline())
        cairo_line_to(cr, p.x, p.y);
    cairo_close_path(cr);
    source(cr, LIGHT);
    cairo_fill(cr);
}

void ball(cairo_t* cr) {
    source(cr, BALL_EDGE);
    circle(cr, BALL_X, BALL_Y, BALL_RADIUS);
    cairo_fill(cr);
    source(cr, BALL);
    circle(cr, BALL_X, BALL_Y, BALL_RADIUS * 0.86);
    cairo_fill(cr);
    // The stroke straddles its circle, so the ring covers 0.5 to 0.7 of the radius and leaves blue
    // on both sides.
    source(cr, BALL_RING);
    cairo_set_line_width(cr, BALL_RADIUS * 0.2);
    circle(cr, BALL_X, BALL_Y, BALL_RADIUS * 0.6);
    cairo_stroke(cr);
}

std::string writeSurface(cairo_surface_t* surface, const std::filesystem::path& file) {
    // A surface that could not be created also reports its error here, so the callers need no
    // check of their own.
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    return status == CAIRO_STATUS_SUCCESS ? std::string() : "cannot write " + file.string();
}

} // namespace

void draw(cairo_t* cr) {
    tile(cr);
    figure(cr);
    ball(cr);
}

std::string writePng(const std::filesystem::path& file, int pixels) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    // DESIGN_SIZE is a double, so small sizes keep their fraction: 48 / 256 = 0.1875.
    cairo_scale(cr, pixels / DESIGN_SIZE, pixels / DESIGN_SIZE);
    draw(cr);
    cairo_destroy(cr);
    std::string error = writeSurface(surface, file);
    cairo_surface_destroy(surface);
    return error;
}

std::string writeSvg(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), DESIGN_SIZE, DESIGN_SIZE);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    // Finishing completes the SVG output, so the status is read after this, and before the surface
    // is destroyed.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : "cannot write " + file.string();
}

std::string writeMaskablePng(const std::filesystem::path& file, int pixels) {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixels / DESIGN_SIZE, pixels / DESIGN_SIZE);
    // The sky is filled before the shrinking below, so it reaches all four edges.
    cairo_rectangle(cr, 0, 0, DESIGN_SIZE, DESIGN_SIZE);
    linear(cr, 0, 0, 0, DESIGN_SIZE, SKY_TOP, SKY_BOTTOM);
    cairo_fill(cr);
    // Moves by 256 * 0.2 / 2 = 25.6 points before scaling, which keeps the centre in place: 25.6 +
    // 128 * 0.8 = 128. Scaling first would shrink the offset too.
    cairo_translate(cr, DESIGN_SIZE * (1 - MASKABLE_SHARE) / 2, DESIGN_SIZE * (1 - MASKABLE_SHARE) / 2);
    cairo_scale(cr, MASKABLE_SHARE, MASKABLE_SHARE);
    // No tile: the square is the sky, and the mask gives it its shape.
    source(cr, LIGHT, HALO_ALPHA);
    circle(cr, CENTRE, CENTRE, HALO_RADIUS);
    cairo_fill(cr);
    figure(cr);
    ball(cr);
    cairo_destroy(cr);
    std::string error = writeSurface(surface, file);
    cairo_surface_destroy(surface);
    return error;
}

std::string writeReminderIcons(const std::filesystem::path& resDir) {
    std::string error = writePng(resDir / "iconSmall.png", REMINDER_SMALL_SIZE);
    if (error.empty()) error = writePng(resDir / "iconLarge.png", REMINDER_LARGE_SIZE);
    return error;
}

std::string writeDesktopIcons(const std::filesystem::path& iconsDir, const std::string& name) {
    for (int size : DESKTOP_SIZES) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // Files written before a failure stay on disk.
        std::string error = writePng(iconsDir / "hicolor" / folder / "apps" / (name + ".png"), size);
        if (!error.empty()) return error;
    }
    return writeSvg(iconsDir / "hicolor" / "scalable" / "apps" / (name + ".svg"));
}

} // namespace icon
