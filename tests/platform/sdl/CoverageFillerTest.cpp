#include "platform/sdl/CoverageFiller.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr int SIZE = 200;

// A software renderer on a surface of its own, with a background that varies from pixel to pixel.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    Target() {
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x)
                at(x, y) = 0xFF000000u | static_cast<Uint32>(x * 255 / SIZE) << 16 |
                           static_cast<Uint32>(y * 255 / SIZE) << 8 | 0x60u;
    }
    ~Target() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    Uint32& at(int x, int y) {
        return static_cast<Uint32*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
    }
};

std::vector<pf::Point> star(double cx, double cy, double inner, double outer, int points) {
    std::vector<pf::Point> p;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = std::numbers::pi * i / points + 0.2, r = i % 2 ? inner : outer;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

int channelGap(Uint32 p, Uint32 q) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(
            gap, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    return gap;
}

TEST(CoverageFiller, WritingTheSurfaceMatchesSdlsBlendedRectangles) {
    const SDL_Rect viewport{0, 0, SIZE, SIZE};
    for (const pf::Rgba8 color :
         {pf::Rgba8{230, 220, 200, 255}, pf::Rgba8{255, 255, 255, 26}, pf::Rgba8{40, 200, 90, 140}}) {
        // Running off the canvas on the left and at the top as well.
        const std::vector<pf::Point> shape = star(70.3, 60.7, 45, 95, 7);
        const int counts[] = {static_cast<int>(shape.size())};
        Target bySdl, direct;
        pf::CoverageFiller a, b;
        ASSERT_TRUE(a.draw(bySdl.sdl, nullptr, viewport, shape.data(), counts, 1, color));
        SDL_RenderPresent(bySdl.sdl);
        ASSERT_TRUE(b.draw(direct.sdl, direct.surface, viewport, shape.data(), counts, 1, color));
        SDL_RenderPresent(direct.sdl);
        int changed = 0, worst = 0;
        Target untouched;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                changed += direct.at(x, y) != untouched.at(x, y);
                worst = std::max(worst, channelGap(direct.at(x, y), bySdl.at(x, y)));
            }
        EXPECT_GT(changed, SIZE * SIZE / 8) << int(color.a);
        // SDL divides by 255 a little differently; a lost or doubled pixel would differ by far more.
        EXPECT_LE(worst, 2) << int(color.a);
    }
}

TEST(CoverageFiller, OutlinesMeetingAlongAnEdgeShowNoSeam) {
    // Two translucent squares side by side, one fill, their shared edge slanted through pixel middles: as one
    // shape, the pixels along that edge are covered once, like every other pixel inside.
    const std::vector<pf::Point> squares = {{40.5, 40.2},   {100.25, 50.7}, {90.6, 120.3},  {30.1, 110.9},
                                            {100.25, 50.7}, {160.4, 61.1},  {150.2, 130.8}, {90.6, 120.3}};
    const int counts[] = {4, 4};
    Target t;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            t.at(x, y) = 0xFF204060u;
    pf::CoverageFiller filler;
    ASSERT_TRUE(filler.draw(t.sdl, t.surface, SDL_Rect{0, 0, SIZE, SIZE}, squares.data(), counts, 2,
                            pf::Rgba8{255, 255, 255, 128}));
    const Uint32 inside = t.at(95, 85);
    EXPECT_NE(inside, 0xFF204060u);
    // Along the shared edge from (100.25, 50.7) to (90.6, 120.3), well away from its ends.
    int seams = 0;
    for (int y = 60; y < 110; ++y) {
        const double x = 100.25 + (y + 0.5 - 50.7) * (90.6 - 100.25) / (120.3 - 50.7);
        for (int dx = -1; dx <= 1; ++dx)
            seams += t.at(static_cast<int>(x) + dx, y) != inside;
    }
    EXPECT_EQ(seams, 0);
}

} // namespace
