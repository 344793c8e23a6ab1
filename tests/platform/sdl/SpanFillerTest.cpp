#include "platform/sdl/SpanFiller.h"

#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int SIZE = 240;
constexpr pf::Rgb BACKGROUND = 0x203050;

// One software renderer drawing into its own surface.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void clear() {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, (BACKGROUND >> 16) & 0xFF, (BACKGROUND >> 8) & 0xFF, BACKGROUND & 0xFF,
                               255);
        SDL_RenderClear(sdl);
    }
    Uint32 at(int x, int y) const {
        return static_cast<const Uint32*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + x];
    }
};

SDL_BlendMode modeOf(const pf::Batch& b) {
    if (b.blend == pf::BlendMode::Add) return SDL_BLENDMODE_ADD;
    if (b.blend == pf::BlendMode::None || b.opaque) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

// Each batch drawn as SDL draws it without help, or through the span filler.
void drawList(Target& t, const pf::RenderList& list, pf::SpanFiller* spans) {
    t.clear();
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices().data());
    const int count = static_cast<int>(list.vertices().size());
    for (const pf::Batch& b : list.batches()) {
        SDL_SetRenderDrawBlendMode(t.sdl, modeOf(b));
        const int* indices = list.indices().data() + b.firstIndex;
        if (spans)
            spans->draw(t.sdl, list.vertices().data(), count, indices, b.indexCount, modeOf(b), SIZE, SIZE);
        else
            SDL_RenderGeometry(t.sdl, nullptr, vertices, count, indices, b.indexCount);
    }
    SDL_RenderPresent(t.sdl);
}

// Colour channels only: SDL's blended blit loses a few units of the target's alpha where the rectangle fill
// keeps an opaque target opaque, and the screen has no alpha.
int channelGap(Uint32 p, Uint32 q) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(
            gap, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
    return gap;
}

struct Comparison {
    int changed = 0;   // pixels the scene drew at all (differing from the background)
    int differing = 0; // pixels where the two ways disagree by more than rounding
    int worstGap = 0;
};

// SDL's blended blit and its blended rectangle fill round differently, by up to three units where layers
// pile up; a feathered pixel's alpha, interpolated a little differently, may differ by a few more. A seam
// blended twice or a lost edge differs by tens.
constexpr int ROUNDING = 3;
constexpr int EDGE_GAP = 8;

Comparison compare(const Target& a, const Target& b) {
    Comparison c;
    const Uint32 background = 0xFF000000u | BACKGROUND;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const Uint32 p = a.at(x, y), q = b.at(x, y);
            if (q != background) ++c.changed;
            const int gap = channelGap(p, q);
            c.worstGap = std::max(c.worstGap, gap);
            if (gap > ROUNDING) ++c.differing;
        }
    return c;
}

std::vector<pf::Point> star(int points, double inner, double outer) {
    std::vector<pf::Point> outline;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = std::numbers::pi * i / points, r = i % 2 ? inner : outer;
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return outline;
}

struct Scene {
    const char* name;
    std::function<void(pf::Stage&, std::vector<std::unique_ptr<pf::Shape>>&)> build;
};

pf::Shape* addShape(pf::Stage& stage, std::vector<std::unique_ptr<pf::Shape>>& shapes, double x, double y,
                    double rotation) {
    shapes.push_back(std::make_unique<pf::Shape>());
    pf::Shape* s = shapes.back().get();
    s->setPosition(x, y);
    s->setRotation(rotation);
    stage.addChild(s);
    return s;
}

const Scene SCENES[] = {
    {"opaque feathered star",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 120.3, 119.7, 0.3)->fillPolygon(star(20, 80, 100), 0xE7E6DA);
     }},
    {"translucent feathered star",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 110.6, 125.2, 0.7)->fillPolygon(star(7, 40, 105), 0xF05020, 0.55);
     }},
    {"faint disc running off the edge",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 150.5, 90.25, 0)->fillCircle(0, 0, 170, 0xFFFFFF, 0.1);
     }},
    {"translucent disc over an opaque one",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 120, 120, 0)->fillCircle(0, 0, 90, 0x30C060);
         addShape(st, sh, 100.4, 140.8, 0)->fillCircle(0, 0, 60, 0x2060FF, 0.5);
     }},
    {"overlapping translucent shapes of two colours",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 90, 100, 0.2)->fillPolygon(star(5, 30, 80), 0xFF0000, 0.4);
         addShape(st, sh, 140, 130, -0.4)->fillPolygon(star(5, 30, 80), 0x00FF00, 0.4);
         addShape(st, sh, 120, 80, 1.1)->fillPolygon(star(5, 30, 80), 0xFF0000, 0.4);
     }},
    {"added light",
     [](pf::Stage& st, auto& sh) {
         addShape(st, sh, 120, 120, 0.5)->fillPolygon(star(9, 50, 90), 0x405060);
         pf::Shape* glow = addShape(st, sh, 130, 110, 0);
         glow->fillCircle(0, 0, 70, 0x806040, 0.7);
         glow->setBlendMode(pf::BlendMode::Add);
     }},
};

class SpanFillerScene : public testing::TestWithParam<Scene> {};

TEST_P(SpanFillerScene, DrawsWhatSdlDraws) {
    pf::Stage stage(SIZE, SIZE);
    std::vector<std::unique_ptr<pf::Shape>> shapes;
    GetParam().build(stage, shapes);
    pf::RenderList list;
    pf::RenderContext ctx(list);
    stage.render(ctx, pf::RenderState{});
    stage.removeChildren();

    Target sdlOwn, spans;
    pf::SpanFiller filler;
    drawList(sdlOwn, list, nullptr);
    drawList(spans, list, &filler);
    const Comparison c = compare(spans, sdlOwn);
    EXPECT_GT(c.changed, SIZE * SIZE / 20) << "the scene drew next to nothing";
    EXPECT_LE(c.worstGap, EDGE_GAP);
    EXPECT_LE(c.differing, c.changed / 100);
}

INSTANTIATE_TEST_SUITE_P(Scenes, SpanFillerScene, testing::ValuesIn(SCENES),
                         [](const testing::TestParamInfo<Scene>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SpanFiller, SharedEdgesOfATranslucentFanAreBlendedOnce) {
    // A fan of a square around its centre: every spoke is an edge of two triangles, and diagonal spokes
    // pass exactly through pixel centres. Covered once, the whole square has one colour.
    Target t;
    t.clear();
    const SDL_Color c{255, 255, 255, 128};
    auto v = [&](float x, float y) { return pf::Vertex{x, y, c.r, c.g, c.b, c.a, 0, 0}; };
    const std::vector<pf::Vertex> vertices = {v(60, 60), v(20, 20), v(100, 20), v(100, 100), v(20, 100)};
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    pf::SpanFiller filler;
    SDL_SetRenderDrawBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
    filler.draw(t.sdl, vertices.data(), 5, indices.data(), 12, SDL_BLENDMODE_BLEND, SIZE, SIZE);
    SDL_RenderPresent(t.sdl);
    const Uint32 inside = t.at(40, 30);
    EXPECT_NE(inside, 0xFF000000u | BACKGROUND);
    int other = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 20; x < 100; ++x)
            other += t.at(x, y) != inside;
    EXPECT_EQ(other, 0);
    EXPECT_EQ(t.at(19, 50), 0xFF000000u | BACKGROUND);
    EXPECT_EQ(t.at(100, 50), 0xFF000000u | BACKGROUND);
    EXPECT_EQ(t.at(50, 100), 0xFF000000u | BACKGROUND);
}

TEST(SpanFiller, TheSoftwareRendererDrawsTrianglesThroughIt) {
    // The renderer's own output next to plain SDL, for triangles needing every path at once: an opaque
    // disc, a translucent one and their rims. (Shapes carry their outlines and are filled from those.)
    auto disc = [](double cx, double cy, double r) {
        std::vector<pf::Point> points{{cx, cy}};
        std::vector<int> fan;
        for (int i = 0; i < 48; ++i) {
            const double a = 2 * std::numbers::pi * i / 48;
            points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            fan.insert(fan.end(), {0, 1 + i, 1 + (i + 1) % 48});
        }
        return std::pair{points, fan};
    };
    pf::RenderList list;
    pf::RenderContext ctx(list);
    const pf::RenderState state;
    for (const auto& [cx, cy, r, color, alpha] :
         {std::tuple{120.0, 120.0, 90.0, 0x30C060u, 1.0}, std::tuple{100.4, 140.8, 60.0, 0x2060FFu, 0.5},
          std::tuple{150.5, 90.25, 170.0, 0xFFFFFFu, 0.1}}) {
        const auto [points, fan] = disc(cx, cy, r);
        ctx.addTriangles(state, points, fan, color, alpha);
        ctx.addEdgeFeather(state, points.data() + 1, points.size() - 1, color, alpha);
    }

    Target sdlOwn, ours;
    drawList(sdlOwn, list, nullptr);
    {
        pf::SdlRenderer renderer(ours.sdl);
        ASSERT_EQ(renderer.rendererName(), "software");
        renderer.clear(BACKGROUND);
        renderer.draw(list);
        renderer.present();
    }
    const Comparison c = compare(ours, sdlOwn);
    EXPECT_GT(c.changed, SIZE * SIZE / 4);
    EXPECT_LE(c.worstGap, EDGE_GAP);
    EXPECT_LE(c.differing, c.changed / 100);
}

} // namespace
