/*
 * Paints the level backgrounds from a table of colours and positions in stage points, as small
 * previews drawn by cairo and as full-screen PNGs. An id is looked up in the table, and drawScene
 * stacks its parts from back to front, passing each silhouette layer to drawLayer. Previews get
 * their sky and vignette from cairo as well. Full screens depend on a fixed order instead:
 * skyPixels fills the bare surface, cairo draws the scene over it, and finishLight then reworks
 * the finished pixels. Shapes and noise take fixed seeds, so changing a seed changes the picture.
 */
#include "Themes.h"

#include "Paint.h"
#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace paint;

namespace themes {

namespace {

// Selects the branch in drawLayer. Mist is the one kind painted there directly; the others go to a
// scenery function.
enum class Kind { Hills, Buildings, Pines, Acacias, Dunes, Mesas, Canopy, Mountains, Icebergs, Leaves, Mist };

// The table fills this by position, so the order of the fields matters. A mist entry has to write
// 0, 0 for the two spare colours to reach alpha.
struct Layer {
    Kind kind;
    uint32_t colour;
    // The skyline for silhouettes and the middle of the fade for mist. Leaves ignore it, so their
    // entries hold 0.
    double baseY;
    double height;
    uint32_t second = 0; // windows, snow or the ice's shaded face
    uint32_t third = 0;  // water under the ice
    double alpha = 0;    // window light or mist strength
};

// A radius of 0, as left by {} in the table, means the theme has no disc and drawScene skips it.
struct Disc {
    double x = 0, y = 0, r = 0;
    uint32_t colour = 0;
    double alpha = 0;
};

struct Ribbon {
    double y = 0, amplitude = 0;
    uint32_t colour = 0;
};

// Both lists are drawn in the order written, so layers must run from the farthest to the nearest
// or a far one would cover a near one.
struct Theme {
    int id;
    uint32_t skyTop;
    uint32_t skyHorizon;
    // The sky reaches its horizon colour at this height, and the value also sets how far down the
    // stars go.
    double horizonY;
    Disc sun;
    int stars;
    std::vector<Ribbon> aurora;
    std::vector<Layer> layers;
    // A preview covers about 284 stage points (128 / (346 / 768)), so a value above 739 would run
    // past the bottom of the stage. Theme 1 shows 560 to 844.
    double previewTop; // the band of the stage that the drawer's preview shows
};

// Two backgrounds per level in level order. Light stays in the sky and the far layers; the middle of
// the stage, where the light figure stands, only ever holds gradients and distant shapes.
const std::vector<Theme>& table() {
    // clang-format off
    static const std::vector<Theme> t = {
        {1, 0x2E3156, 0xB86F73, 760, {560, 690, 80, 0xF6B98A, 0.55}, 0, {},
         {{Kind::Buildings, 0x74587A, 745, 240},
          {Kind::Mist, 0xB86F73, 760, 120, 0, 0, 0.35},
          {Kind::Buildings, 0x4C3E64, 820, 280, 0xF6C58A, 0, 0.18},
          {Kind::Buildings, 0x2A2440, 920, 230, 0xF6C58A, 0, 0.3}},
         560},
        {2, 0x0D1626, 0x2A4B6C, 780, {170, 200, 30, 0xE7E6DA, 0.9}, 90, {},
         {{Kind::Buildings, 0x2B4763, 760, 250, 0x9CC3E0, 0, 0.12},
          {Kind::Buildings, 0x1D3350, 840, 300, 0xF2C97E, 0, 0.2},
          {Kind::Buildings, 0x111F33, 930, 240, 0xF2C97E, 0, 0.32}},
         580},
        {3, 0x3E7468, 0x8DB89A, 780, {600, 330, 46, 0xF3F0D8, 0.35}, 0, {},
         {{Kind::Hills, 0x6C9C80, 760, 90},
          {Kind::Pines, 0x4F8068, 800, 150},
          {Kind::Mist, 0x8DB89A, 800, 90, 0, 0, 0.3},
          {Kind::Pines, 0x30604A, 880, 200},
          {Kind::Pines, 0x1C4234, 980, 230}},
         620},
        {4, 0x1C2F3D, 0xC98655, 790, {250, 770, 60, 0xF5B070, 0.7}, 0, {},
         {{Kind::Hills, 0x5E5050, 780, 70},
          {Kind::Pines, 0x3B3A3C, 820, 150},
          {Kind::Pines, 0x262A2E, 900, 200},
          {Kind::Pines, 0x15191D, 990, 220}},
         620},
        {5, 0x5A3354, 0xEE8A4E, 800, {384, 760, 120, 0xF9C46B, 0.8}, 0, {},
         {{Kind::Hills, 0xA35A42, 800, 30},
          {Kind::Acacias, 0x6E3530, 850, 150},
          {Kind::Acacias, 0x3C1F22, 960, 210}},
         630},
        {6, 0x33709A, 0xD9A460, 800, {600, 420, 40, 0xFFF2D0, 0.5}, 0, {},
         {{Kind::Hills, 0xB07E45, 800, 40},
          {Kind::Acacias, 0x99663A, 850, 140},
          {Kind::Acacias, 0x6B4324, 960, 200}},
         630},
        {7, 0x2A6590, 0xD4A070, 780, {180, 300, 42, 0xFFF4DC, 0.45}, 0, {},
         {{Kind::Mesas, 0xB67B52, 790, 150},
          {Kind::Dunes, 0xC68A55, 860, 110},
          {Kind::Dunes, 0xBA7544, 940, 140},
          {Kind::Dunes, 0x965533, 1010, 120}},
         600},
        {8, 0x171B36, 0x584673, 790, {590, 250, 34, 0xEDE6D0, 0.85}, 110, {},
         {{Kind::Mesas, 0x463A62, 800, 140},
          {Kind::Dunes, 0x3A2F54, 870, 110},
          {Kind::Dunes, 0x2B2242, 950, 140},
          {Kind::Dunes, 0x1D1730, 1015, 110}},
         610},
        {9, 0x0D3A3A, 0x4E987C, 760, {}, 0, {},
         {{Kind::Canopy, 0x2F7D62, 780, 120},
          {Kind::Mist, 0x4E987C, 790, 90, 0, 0, 0.35},
          {Kind::Canopy, 0x1D5F4B, 870, 150},
          {Kind::Canopy, 0x11443A, 960, 150},
          {Kind::Leaves, 0x0A2E27, 0, 300}},
         640},
        {10, 0x1B2944, 0x3E786E, 770, {520, 330, 38, 0xE0EAD8, 0.35}, 40, {},
         {{Kind::Canopy, 0x2C5B5B, 790, 120},
          {Kind::Canopy, 0x1F4447, 880, 150},
          {Kind::Canopy, 0x152F35, 965, 150},
          {Kind::Leaves, 0x0C1D22, 0, 300}},
         640},
        {11, 0x45637E, 0x93AAB8, 780, {}, 0, {},
         {{Kind::Mountains, 0x6F879A, 790, 260, 0xC3D2DB},
          {Kind::Mist, 0x93AAB8, 800, 110, 0, 0, 0.4},
          {Kind::Hills, 0x60798B, 880, 70},
          {Kind::Pines, 0x435A69, 960, 120}},
         520},
        {12, 0x262D48, 0xC48474, 790, {600, 780, 55, 0xF2B49A, 0.5}, 30, {},
         {{Kind::Mountains, 0x555A78, 800, 270, 0xA8A6BE},
          {Kind::Hills, 0x3C4262, 880, 70},
          {Kind::Pines, 0x282D47, 965, 120}},
         520},
        {13, 0x09112A, 0x1A3B5A, 780, {}, 140,
         {{260, 40, 0x46E0A6}, {330, 30, 0x3FB8D8}, {210, 25, 0x9A7BE0}},
         {{Kind::Icebergs, 0x9FC4D8, 860, 150, 0x6A93AE, 0x12304A}},
         660},
        {14, 0x306A9E, 0x7DB0D0, 800, {200, 360, 44, 0xFFFBEA, 0.45}, 0, {},
         {{Kind::Icebergs, 0xA3C9DD, 860, 160, 0x6E9BBE, 0x24608C}},
         660},
    };
    // clang-format on
    return t;
}

// The layer colour becomes the current source first, because the silhouettes without a colour
// parameter fill with whatever source is set. Buildings, mountains and icebergs also get it as an
// argument next to their extra colours.
void drawLayer(cairo_t* cr, const Layer& l, uint64_t seed) {
    Rgb c = hex(l.colour);
    source(cr, c);
    switch (l.kind) {
    case Kind::Hills:
        scenery::hills(cr, l.baseY, l.height, seed);
        break;
    case Kind::Buildings:
        scenery::buildings(cr, l.baseY, l.height, seed, c, hex(l.second), l.alpha);
        break;
    case Kind::Pines:
        scenery::pines(cr, l.baseY, l.height, seed);
        break;
    case Kind::Acacias:
        scenery::acacias(cr, l.baseY, l.height, seed);
        break;
    case Kind::Dunes:
        scenery::dunes(cr, l.baseY, l.height, seed);
        break;
    case Kind::Mesas:
        scenery::mesas(cr, l.baseY, l.height, seed);
        break;
    case Kind::Canopy:
        scenery::canopy(cr, l.baseY, l.height, seed);
        break;
    case Kind::Mountains:
        scenery::mountains(cr, l.baseY, l.height, seed, c, hex(l.second));
        break;
    case Kind::Icebergs:
        scenery::icebergs(cr, l.baseY, l.height, seed, c, hex(l.second), hex(l.third));
        break;
    case Kind::Leaves:
        scenery::cornerLeaves(cr, l.height, seed);
        break;
    // The haze is clear at baseY - height and reaches alpha at baseY + height. Theme 1's mist at
    // 760 with height 120 builds up from 640 to 880.
    case Kind::Mist:
        // haze settling in front of the far layers
        linear(cr, 0, l.baseY - l.height, 0, l.baseY + l.height, c, c, 0, l.alpha);
        // The rectangle is a full stage tall although it starts at the top of the haze, so it runs
        // past the bottom edge and leaves no uncovered strip there.
        cairo_rectangle(cr, 0, l.baseY - l.height, scenery::WIDTH, scenery::HEIGHT);
        cairo_fill(cr);
        break;
    }
}

// An id that is not in the table gives the first theme, not an error. INTRO would therefore come
// out as theme 1, which is why writeScreen tests for it before calling this. The reference stays
// valid because the table is static.
const Theme& find(int id) {
    for (const Theme& t : table())
        if (t.id == id) return t;
    return table().front();
}

// Turns a rendered preview grey in place, keeping its alpha so the rounded corners survive. It
// reads each pixel as one 32-bit value with alpha in the top byte.
void greyPixels(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped in bytes by the stride, which may be larger than four times the width.
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // premultiplied channels stay premultiplied under a weighted sum
            uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The weights add up to 256, so the shift by 8 keeps white at 255. For example 200,
            // 100, 50 gives 31850 >> 8 = 124.
            uint32_t l = (r * 77 + g * 150 + b * 29) >> 8;
            row[x] = (a << 24) | (l << 16) | (l << 8) | l;
        }
    }
}

// The clip is set before the scaling, so the rounded rectangle is measured in preview points. The
// shift comes after the scaling and is therefore in stage points, which lifts previewTop to the
// upper edge of the tile.
void drawPreview(cairo_t* cr, int id) {
    const Theme& t = find(id);
    roundedRect(cr, 0, 0, PREVIEW_WIDTH, PREVIEW_HEIGHT, 8);
    cairo_clip(cr);
    double scale = PREVIEW_WIDTH / scenery::WIDTH;
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 0, -t.previewTop);
    draw(cr, id);
}

// The share of light taken away where the vignette is at full strength: 0.22 leaves 78 percent of
// the colour.
constexpr double THEME_VIGNETTE = 0.22;
constexpr double INTRO_VIGNETTE = 0.35;

// A round light in stage points, blended in by finishLight. The default radius of 0 turns it off
// and also keeps the division by r from being reached.
struct Glow {
    double cx = 0, cy = 0, r = 0;
    Rgb colour;
    double alpha = 0;
};
const Glow INTRO_GLOW = {384, 340, 520, hex(0x3A3F4D), 0.35};

// The wide, soft light of a full screen (the vignette, the start picture's glow) is computed here in
// full precision and rounded with a little noise: drawn through 8-bit steps it would show as rings.
void finishLight(cairo_surface_t* surface, int scale, double vignette, const Glow& glow) {
    // Cairo may still hold drawing back, so it has to be flushed before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // The vignette is centred at (384, 460.8), a little above the middle. It starts 358.4 points
    // from there and would be complete at 819.2.
    const double vx = scenery::WIDTH / 2, vy = scenery::HEIGHT * 0.45;
    const double inner = scenery::HEIGHT * 0.35, outer = scenery::HEIGHT * 0.8;
    // A fixed seed gives the same noise on each run, so an unchanged picture keeps the same
    // pixels.
    Rng rng(99);
    for (int py = 0; py < h; ++py) {
        auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
        // Pixel centres are converted back to stage points, so the light has the same shape at any
        // scale. At scale 2 the first pixel lies at 0.25.
        const double y = (py + 0.5) / scale;
        for (int px = 0; px < w; ++px) {
            const double x = (px + 0.5) / scale;
            double c[3] = {static_cast<double>((row[px] >> 16) & 0xFF),
                           static_cast<double>((row[px] >> 8) & 0xFF), static_cast<double>(row[px] & 0xFF)};
            if (glow.r > 0) {
                // The glow falls off in a straight line from alpha at its centre to nothing at r.
                // With alpha 0.35 and r 520, a pixel 260 points away moves 17.5 percent towards
                // the glow colour.
                double g = glow.alpha * std::max(0.0, 1 - std::hypot(x - glow.cx, y - glow.cy) / glow.r);
                const double gc[3] = {glow.colour.r * 255, glow.colour.g * 255, glow.colour.b * 255};
                for (int k = 0; k < 3; ++k)
                    c[k] += (gc[k] - c[k]) * g;
            }
            // The bottom corners are about 682 points from the centre, so v is about 0.70 there
            // and a vignette of 0.22 keeps roughly 85 percent of the light.
            double v = std::clamp((std::hypot(x - vx, y - vy) - inner) / (outer - inner), 0.0, 1.0);
            const double keep = 1 - vignette * v;
            // One value serves the three channels of a pixel, so the grain changes brightness and
            // not hue.
            const double noise = rng.next() - rng.next(); // triangular, one step wide each way
            uint32_t out = 0;
            for (int k = 0; k < 3; ++k) {
                // Noise can push a channel below 0 or above 255, so the clamp has to follow the
                // rounding or the excess would spill into the neighbouring channel.
                int q = static_cast<int>(std::lround(c[k] * keep + noise));
                out = (out << 8) | static_cast<uint32_t>(std::clamp(q, 0, 255));
            }
            row[px] = 0xFF000000u | out;
        }
    }
    // Tells cairo that the pixels were changed behind its back, before the surface is used again.
    cairo_surface_mark_dirty(surface);
}

// The sky's gradient, like scenery::sky but rounded with noise for the same reason as the light.
void skyPixels(cairo_surface_t* surface, int scale, Rgb top, Rgb horizon, double horizonY) {
    // This overwrites the whole surface, so it has to run before anything else is drawn.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const Rgb mid = mix(top, horizon, scenery::SKY_MID_MIX);
    Rng rng(77);
    for (int py = 0; py < h; ++py) {
        // Rows below horizonY are held at 1 and keep the plain horizon colour.
        const double t = std::clamp((py + 0.5) / scale / horizonY, 0.0, 1.0);
        // Each part of the gradient is stretched to its own 0 to 1. With a horizon at 760 the
        // middle colour sits at 456, and t = 0.8 is halfway from there to the horizon colour.
        const Rgb c = t < scenery::SKY_MID_AT
                          ? mix(top, mid, t / scenery::SKY_MID_AT)
                          : mix(mid, horizon, (t - scenery::SKY_MID_AT) / (1 - scenery::SKY_MID_AT));
        auto* row = reinterpret_cast<uint32_t*>(data + py * stride);
        for (int px = 0; px < w; ++px) {
            const double noise = rng.next() - rng.next();
            // Three shifts by 8 move this 0xFF up into the alpha byte.
            uint32_t out = 0xFF;
            for (double v : {c.r, c.g, c.b})
                out = (out << 8) | static_cast<uint32_t>(
                                       std::clamp(static_cast<int>(std::lround(v * 255 + noise)), 0, 255));
            row[px] = out;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Everything of background `id` but its vignette, and its sky only when asked for.
void drawScene(cairo_t* cr, int id, bool sky) {
    const Theme& t = find(id);
    // Each part gets its own seed within the id's block of 1000: theme 13 uses 13001 for stars,
    // 13010 to 13012 for its ribbons and 13100 for the ice. Layer seeds follow the position in the
    // list, so inserting a layer also reshapes those after it.
    const uint64_t seed = static_cast<uint64_t>(id) * 1000;
    if (sky) scenery::sky(cr, hex(t.skyTop), hex(t.skyHorizon), t.horizonY);
    // Stars end at three quarters of the way to the horizon, for example at 585 for a horizon at
    // 780.
    if (t.stars > 0) scenery::stars(cr, t.horizonY * 0.75, t.stars, seed + 1);
    for (size_t i = 0; i < t.aurora.size(); ++i)
        scenery::aurora(cr, t.aurora[i].y, t.aurora[i].amplitude, hex(t.aurora[i].colour), seed + 10 + i);
    if (t.sun.r > 0) scenery::glowDisc(cr, t.sun.x, t.sun.y, t.sun.r, hex(t.sun.colour), t.sun.alpha);
    for (size_t i = 0; i < t.layers.size(); ++i)
        drawLayer(cr, t.layers[i], seed + 100 + i);
}

const Rgb INTRO_TOP = hex(0x111318);
const Rgb INTRO_BOTTOM = hex(0x23262F);

// The start picture without its sky, glow and vignette: two quiet ridges at its foot.
void drawIntroScene(cairo_t* cr) {
    // The ridges fill with the current source, so each colour is set just before its hills. The
    // nearer, darker ridge comes second and covers the foot of the first.
    source(cr, hex(0x1A1D24));
    scenery::hills(cr, 900, 90, 7001);
    source(cr, hex(0x14161B));
    scenery::hills(cr, 975, 70, 7002);
}

} // namespace

// The all-cairo version, used for previews. Full screens go through writeScreen, which calls
// drawScene without the sky and adds the vignette itself.
void draw(cairo_t* cr, int id) {
    drawScene(cr, id, true);
    scenery::vignette(cr, THEME_VIGNETTE);
}

void addPreviews(SpriteList& out) {
    for (int id = 1; id <= COUNT; ++id) {
        // The id is captured by value because the drawing is only stored here and runs after the
        // loop variable is gone.
        out.push_back({"levels/" + std::to_string(id),
                       PREVIEW_WIDTH,
                       PREVIEW_HEIGHT,
                       [id](cairo_t* cr) { drawPreview(cr, id); },
                       {}});
        // The same drawing as the coloured preview; greyPixels then runs on the rendered result.
        out.push_back({"levels/bw/" + std::to_string(id), PREVIEW_WIDTH, PREVIEW_HEIGHT,
                       [id](cairo_t* cr) { drawPreview(cr, id); }, greyPixels});
    }
}

// Returns an empty string on success and a message naming the file when the PNG cannot be written.
std::string writeScreen(const std::filesystem::path& file, int scale, int id) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(scenery::WIDTH) * scale,
                                   static_cast<int>(scenery::HEIGHT) * scale);
    if (id == INTRO)
        skyPixels(surface, scale, INTRO_TOP, INTRO_BOTTOM, scenery::HEIGHT);
    else
        skyPixels(surface, scale, hex(find(id).skyTop), hex(find(id).skyHorizon), find(id).horizonY);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    if (id == INTRO)
        drawIntroScene(cr);
    else
        drawScene(cr, id, false);
    // The context is finished before finishLight edits the pixels, since nothing may be drawn over
    // the final light.
    cairo_destroy(cr);
    if (id == INTRO)
        finishLight(surface, scale, INTRO_VIGNETTE, INTRO_GLOW);
    else
        finishLight(surface, scale, THEME_VIGNETTE, Glow{});
    // The PNG writer does not create folders, so the missing ones are made first. This overload
    // throws if it fails.
    std::filesystem::create_directories(file.parent_path());
    cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string() : "cannot write " + file.string();
}

} // namespace themes
