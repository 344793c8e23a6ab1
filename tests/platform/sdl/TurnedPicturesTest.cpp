#include "platform/sdl/TurnedPictures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr int SIZE = 160;
constexpr Uint32 BACKGROUND = 0xFF204060u;

// A software renderer on a surface of its own in the given layout, filled with one colour.
struct Target {
    SDL_Surface* surface;
    SDL_Renderer* sdl;
    explicit Target(Uint32 format)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, format)),
          sdl(SDL_CreateSoftwareRenderer(surface)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 0x20, 0x40, 0x60, 0xFF));
    }
    ~Target() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    // The pixel as 0xAARRGGBB whatever the layout.
    Uint32 at(int x, int y) const {
        const Uint32 raw =
            static_cast<const Uint32*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(raw, surface->format, &r, &g, &b, &a);
        return Uint32{a} << 24 | Uint32{r} << 16 | Uint32{g} << 8 | b;
    }
};

// Pictures as the renderer keeps them: ARGB, in a streaming texture.
struct Picture {
    int size;
    std::vector<Uint32> argb;
    SDL_Texture* texture = nullptr;
    Picture(int size, bool disc) : size(size), argb(static_cast<size_t>(size) * size) {
        const double r = size / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Uint32 p;
                if (disc) {
                    const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
                    const auto a = static_cast<Uint32>(std::clamp(r - d, 0.0, 1.0) * 255);
                    p = a << 24 | 0xE65A3Cu;
                } else {
                    p = quadrantColour(x * 2 / size, y * 2 / size);
                }
                argb[static_cast<size_t>(y) * size + x] = p;
            }
    }
    static Uint32 quadrantColour(int qx, int qy) {
        static const Uint32 colours[4] = {0xFFF02010u, 0xFF10E020u, 0xFF2030F0u, 0xFFE0E0E0u};
        return colours[qy * 2 + qx];
    }
    SDL_Texture* upload(SDL_Renderer* sdl) {
        texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size, size);
        SDL_UpdateTexture(texture, nullptr, argb.data(), size * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
};

// The picture's corners turned by `angle` about (cx, cy), in the display list's order.
std::vector<pf::Vertex> turnedQuad(int size, double cx, double cy, double angle, SDL_Color tint) {
    const double c = std::cos(angle), s = std::sin(angle), h = size / 2.0;
    const double local[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<pf::Vertex> v;
    for (int i = 0; i < 4; ++i)
        v.push_back(pf::Vertex{static_cast<float>(cx + local[i][0] * c - local[i][1] * s),
                               static_cast<float>(cy + local[i][0] * s + local[i][1] * c), tint.r, tint.g,
                               tint.b, tint.a, uv[i][0], uv[i][1]});
    return v;
}

int channelGap(Uint32 p, Uint32 q) {
    int gap = 0;
    for (int shift = 0; shift < 32; shift += 8)
        gap = std::max(
            gap, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    return gap;
}

// True when `t` has a pixel within one of (x, y) that differs from `p` by at most a few steps.
bool nearby(const Target& t, int x, int y, Uint32 p) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < SIZE && ny < SIZE && channelGap(t.at(nx, ny), p) <= 3) return true;
        }
    return false;
}

const SDL_Rect WHOLE{0, 0, SIZE, SIZE};
const int QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};

// Against SDL's own triangle filler, the one drawing these before: sizes from a tiny picture to a large one,
// at several angles, tinted or translucent or not, some hanging off the canvas, on both surface layouts the
// game draws on.
TEST(TurnedPictures, LooksAsSdlsTriangleFillerDrawsIt) {
    const struct {
        int size;
        bool disc;
        double cx, cy, angle;
        SDL_Color tint;
    } cases[] = {
        {86, false, 80, 80, 0.3, {255, 255, 255, 255}},
        {86, false, 81.2, 79.6, 1.1, {255, 255, 255, 128}},
        {40, false, 70.3, 90.6, 2.9, {200, 255, 120, 160}},
        {9, false, 50.5, 50.5, 0.7, {255, 255, 255, 255}},
        {60, false, 10, 150, 2.9, {90, 180, 255, 255}},
        {120, false, 150, 20, -0.7, {255, 255, 255, 255}},
    };
    for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "size " << c.size << (c.disc ? " disc" : " quadrants") << " angle " << c.angle
                         << " alpha " << int(c.tint.a) << " format " << format);
            Target bySdl(format), ours(format), untouched(format);
            Picture a(c.size, c.disc), b(c.size, c.disc);
            const std::vector<pf::Vertex> quad = turnedQuad(c.size, c.cx, c.cy, c.angle, c.tint);
            SDL_RenderGeometry(bySdl.sdl, a.upload(bySdl.sdl),
                               reinterpret_cast<const SDL_Vertex*>(quad.data()), 4, QUAD_INDICES, 6);
            SDL_RenderFlush(bySdl.sdl);
            pf::TurnedPictures turned;
            ASSERT_TRUE(turned.draw(ours.sdl, ours.surface, WHOLE, WHOLE, b.upload(ours.sdl),
                                    SDL_BLENDMODE_BLEND, quad.data()));
            int changed = 0, same = 0, unmatched = 0;
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    changed += ours.at(x, y) != untouched.at(x, y);
                    same += channelGap(ours.at(x, y), bySdl.at(x, y)) <= 3;
                    unmatched += !nearby(bySdl, x, y, ours.at(x, y));
                }
            // SDL rounds its texel coordinates a little differently, so along edges its picture is ours moved
            // by up to a pixel (except a few where three quadrants meet); a turned, mirrored or misplaced
            // picture has pixels found nowhere near.
            const double area = static_cast<double>(c.size) * c.size;
            EXPECT_GT(changed, area * 0.4);
            EXPECT_LE(unmatched, 3);
            EXPECT_GT(same, SIZE * SIZE - 8 * c.size);
        }
}

// Against geometry: a pixel whose centre lies well inside a quadrant of the turned picture has that
// quadrant's colour exactly; one well outside the picture keeps the background.
TEST(TurnedPictures, EachPixelTakesThePictureUnderItsCentre) {
    for (const double angle : {0.0, 0.3, 1.1, 2.9}) {
        SCOPED_TRACE(angle);
        Target t(SDL_PIXELFORMAT_ARGB8888);
        Picture p(100, false);
        const double cx = 80.4, cy = 79.3;
        const std::vector<pf::Vertex> quad = turnedQuad(100, cx, cy, angle, SDL_Color{255, 255, 255, 255});
        pf::TurnedPictures turned;
        ASSERT_TRUE(
            turned.draw(t.sdl, t.surface, WHOLE, WHOLE, p.upload(t.sdl), SDL_BLENDMODE_BLEND, quad.data()));
        int wrong = 0, checked = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // The pixel centre in the picture's own frame, its origin at the centre.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                const double lx = dx * std::cos(angle) + dy * std::sin(angle);
                const double ly = -dx * std::sin(angle) + dy * std::cos(angle);
                const double margin =
                    std::min({std::fabs(lx), std::fabs(ly), 50 - std::fabs(lx), 50 - std::fabs(ly)});
                if (std::fabs(margin) < 1.5) continue;
                const Uint32 expected =
                    margin < 0 ? BACKGROUND : Picture::quadrantColour(lx < 0 ? 0 : 1, ly < 0 ? 0 : 1);
                ++checked;
                wrong += t.at(x, y) != expected;
            }
        EXPECT_GT(checked, SIZE * SIZE / 2);
        EXPECT_EQ(wrong, 0);
    }
}

// Against geometry, a ball: the turned disc covers what the disc's area is, centred where it stands, whole
// inside and nothing outside, at every angle and size.
TEST(TurnedPictures, ATurnedDiscStaysTheDisc) {
    const struct {
        int size;
        double cx, cy, angle;
    } cases[] = {{86, 80, 80, 0.3},
                 {86, 79.4, 81.7, 2.9},
                 {40, 70.3, 90.6, 1.1},
                 {12, 50.5, 50.5, 0.7},
                 {140, 80.2, 80.9, 4.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " angle " << c.angle);
        Target t(SDL_PIXELFORMAT_ARGB8888);
        // Drawn with replacing, so each pixel's alpha is the disc's coverage there.
        SDL_FillRect(t.surface, nullptr, 0);
        Picture p(c.size, true);
        const std::vector<pf::Vertex> quad =
            turnedQuad(c.size, c.cx, c.cy, c.angle, SDL_Color{255, 255, 255, 255});
        pf::TurnedPictures turned;
        ASSERT_TRUE(
            turned.draw(t.sdl, t.surface, WHOLE, WHOLE, p.upload(t.sdl), SDL_BLENDMODE_NONE, quad.data()));
        const double r = c.size / 2.0;
        double covered = 0, sx = 0, sy = 0;
        int wrong = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const Uint32 px = t.at(x, y);
                const double a = (px >> 24) / 255.0;
                covered += a;
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
                const double d = std::hypot(x + 0.5 - c.cx, y + 0.5 - c.cy);
                // Each pixel takes the texel nearest its centre, up to 0.71 pixels away.
                if (d < r - 2) wrong += px != 0xFFE65A3Cu;
                if (d > r + 1) wrong += (px >> 24) != 0;
            }
        EXPECT_EQ(wrong, 0);
        // As much as the picture itself covers, and about the disc's area.
        double area = 0;
        for (Uint32 texel : p.argb)
            area += (texel >> 24) / 255.0;
        EXPECT_NEAR(area, std::numbers::pi * (r - 0.5) * (r - 0.5), 0.03 * area);
        // Nearest texels taken along a turned outline gain or lose a little there; a row or column too many
        // or too few would be a whole diameter.
        EXPECT_NEAR(covered, area, 0.2 * 2 * std::numbers::pi * r);
        EXPECT_NEAR(sx / covered, c.cx, 0.2);
        EXPECT_NEAR(sy / covered, c.cy, 0.2);
    }
}

// A picture drawn in parts, each inside a clip, is the picture drawn whole; outside the clip nothing changes.
TEST(TurnedPictures, DrawnInsideClipsItIsThePictureDrawnWhole) {
    Target whole(SDL_PIXELFORMAT_ARGB8888), parts(SDL_PIXELFORMAT_ARGB8888), half(SDL_PIXELFORMAT_ARGB8888);
    Picture a(90, true), b(90, true), c(90, true);
    const std::vector<pf::Vertex> quad = turnedQuad(90, 77.7, 83.1, 1.1, SDL_Color{255, 255, 255, 200});
    pf::TurnedPictures turned;
    ASSERT_TRUE(turned.draw(whole.sdl, whole.surface, WHOLE, WHOLE, a.upload(whole.sdl), SDL_BLENDMODE_BLEND,
                            quad.data()));
    SDL_Texture* tex = b.upload(parts.sdl);
    for (const SDL_Rect clip :
         {SDL_Rect{0, 0, 81, SIZE}, SDL_Rect{81, 0, SIZE - 81, 70}, SDL_Rect{81, 70, SIZE, SIZE}})
        ASSERT_TRUE(
            turned.draw(parts.sdl, parts.surface, WHOLE, clip, tex, SDL_BLENDMODE_BLEND, quad.data()));
    ASSERT_TRUE(turned.draw(half.sdl, half.surface, WHOLE, SDL_Rect{0, 0, 81, SIZE}, c.upload(half.sdl),
                            SDL_BLENDMODE_BLEND, quad.data()));
    int differing = 0, leaked = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            differing += whole.at(x, y) != parts.at(x, y);
            leaked += x >= 81 && half.at(x, y) != BACKGROUND;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(leaked, 0);
}

// What it does not draw it leaves to SDL, untouched: a quad that is not a parallelogram, a blend mode it does
// not know, corners of different colours.
TEST(TurnedPictures, LeavesToSdlWhatItDoesNotDraw) {
    std::vector<pf::Vertex> skewed = turnedQuad(60, 80, 80, 0.3, SDL_Color{255, 255, 255, 255});
    skewed[2].x += 9;
    std::vector<pf::Vertex> shaded = turnedQuad(60, 80, 80, 0.3, SDL_Color{255, 255, 255, 255});
    shaded[1].r = 10;
    const std::vector<pf::Vertex> plain = turnedQuad(60, 80, 80, 0.3, SDL_Color{255, 255, 255, 255});
    const struct {
        const std::vector<pf::Vertex>* quad;
        SDL_BlendMode mode;
    } cases[] = {{&skewed, SDL_BLENDMODE_BLEND},
                 {&shaded, SDL_BLENDMODE_BLEND},
                 {&plain, SDL_BLENDMODE_ADD},
                 {&plain, SDL_BLENDMODE_MOD}};
    for (const auto& c : cases) {
        Target t(SDL_PIXELFORMAT_ARGB8888);
        Picture p(60, false);
        pf::TurnedPictures turned;
        EXPECT_FALSE(turned.draw(t.sdl, t.surface, WHOLE, WHOLE, p.upload(t.sdl), c.mode, c.quad->data()));
        int touched = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                touched += t.at(x, y) != BACKGROUND;
        EXPECT_EQ(touched, 0);
    }
}

} // namespace
