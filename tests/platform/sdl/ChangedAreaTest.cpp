#include "platform/sdl/ChangedArea.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "support/SoftwareCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr int SIZE = 160;

std::vector<std::uint8_t> picture(int w, int h, std::uint8_t blue, bool round) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(((x / 2 + y / 2) % 2) * 150 + y);
            p[2] = blue;
            const double d = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0);
            p[3] = round ? static_cast<std::uint8_t>(std::clamp(w / 2.0 - d, 0.0, 1.0) * 255) : 255;
        }
    return px;
}

// A notched square, the way a figure with one spike looks.
std::vector<pf::Point> notchedSquare() {
    return {{-40, -40}, {-10, -40}, {0, -28}, {10, -40}, {40, -40}, {40, 40}, {-40, 40}};
}

// Everything the game's frames do to a screen: a background that a theme change replaces, a picture SDL
// stretches, a notched figure that turns now and then, a turned ball moving every frame, a square fading out,
// and at the end no background and another clear colour.
struct Scene {
    pf::TextureSource city{SIZE, SIZE, 1, picture(SIZE, SIZE, 90, false)};
    pf::TextureSource forest{SIZE, SIZE, 1, picture(SIZE, SIZE, 200, false)};
    pf::TextureSource small{20, 12, 1, picture(20, 12, 30, false)};
    pf::TextureSource disc{24, 24, 1, picture(24, 24, 250, true)};
    pf::Stage stage{SIZE, SIZE};
    pf::Image background{pf::Texture(&city)};
    pf::Image stretched{pf::Texture(&small)};
    pf::Shape figure;
    pf::Image ball{pf::Texture(&disc)};
    pf::Quad square{30, 30, 0x103050};

    Scene() {
        figure.fillPolygon(notchedSquare(), 0xE7E6DA);
        figure.setPosition(80, 80);
        stretched.setScale(3.3);
        ball.setPivot(12, 12);
        for (pf::DisplayObject* o :
             std::initializer_list<pf::DisplayObject*>{&background, &stretched, &figure, &ball, &square})
            stage.addChild(o);
    }
    ~Scene() { stage.removeChildren(); }

    pf::Rgb place(int frame) {
        background.setTexture(pf::Texture(frame < 24 ? &city : &forest));
        background.setVisible(frame < 34);
        stretched.setPosition(frame < 30 ? 30 : 70, frame < 30 ? 100 : 120);
        double angle = 0.3;
        if (frame >= 8) angle = 0.3 + 0.05 * std::min(frame - 7, 3);
        figure.setRotation(angle);
        ball.setPosition(40 + frame * 2.5, 60 + frame * 1.5);
        ball.setRotation(frame * 0.2);
        square.setPosition(110, 10);
        square.setAlpha(std::clamp((20 - frame) / 4.0, 0.0, 1.0));
        return frame < 34 ? 0x000000 : 0x203040;
    }
};

// Frame after frame, a renderer drawing only where the frame changed shows exactly what a renderer with no
// past draws for the same scene: after the figure turns, the theme changes, things move and fade, a stretched
// picture is first stretched ahead, and the clear colour changes.
TEST(ChangedArea, FramesDrawnWhereTheyChangedLookLikeFramesDrawnAfresh) {
    SoftwareCanvas steady(SIZE, SIZE);
    ASSERT_TRUE(steady.ready());
    Scene scene;
    int inPart = 0;
    for (int frame = 0; frame < 40; ++frame) {
        std::vector<std::uint32_t> expected;
        {
            SoftwareCanvas fresh(SIZE, SIZE);
            Scene same;
            const pf::Rgb clear = same.place(frame);
            ASSERT_TRUE(fresh.draw(same.stage, clear));
            expected = fresh.readPixels();
        }
        pf::TextureSource::setBackend(&steady.renderer());
        const pf::Rgb clear = scene.place(frame);
        ASSERT_TRUE(steady.draw(scene.stage, clear));
        steady.renderer().present();
        inPart += steady.renderer().drewInPart();
        const std::vector<std::uint32_t> seen = steady.readPixels();
        int differing = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            differing += seen[i] != expected[i];
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    // Most frames change in a small part of the screen only.
    EXPECT_GT(inPart, 20);
}

// A window that changed size, was uncovered or came back may hold other pixels than the last frame: the next
// frame is drawn whole.
TEST(ChangedArea, AWindowThatChangedOrWasUncoveredIsDrawnWhole) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SoftwareCanvas canvas(SIZE, SIZE);
    ASSERT_TRUE(canvas.ready());
    Scene scene;
    for (const Uint8 happened :
         {SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED}) {
        for (int frame = 0; frame < 3; ++frame) {
            scene.place(frame);
            ASSERT_TRUE(canvas.draw(scene.stage, 0));
            canvas.renderer().present();
        }
        EXPECT_TRUE(canvas.renderer().drewInPart());
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = happened;
        SDL_PushEvent(&e);
        scene.place(3);
        ASSERT_TRUE(canvas.draw(scene.stage, 0));
        EXPECT_FALSE(canvas.renderer().drewInPart()) << int(happened);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// On a window, a frame drawn in part is handed to the display in part: every pixel that differs from the
// frame before lies in what present() hands over, which for most frames is less than the window. A present
// with no frame drawn since hands over the whole window.
TEST(ChangedArea, AWindowIsGivenEveryChangedPixelAndForMostFramesOnlyThose) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint("SDL_FRAMEBUFFER_ACCELERATION", "0");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, SIZE, SIZE, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        pf::SdlRenderer renderer(sdl);
        pf::TextureSource::setBackend(&renderer);
        // The pictures go before the renderer, telling it so.
        auto scene = std::make_unique<Scene>();
        pf::RenderList list;
        std::vector<std::uint32_t> before(SIZE * SIZE), now(SIZE * SIZE);
        int inPart = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const pf::Rgb clear = scene->place(frame);
            list.clear();
            pf::RenderContext ctx(list);
            pf::RenderState state;
            scene->stage.render(ctx, state);
            renderer.clear(clear);
            renderer.draw(list);
            renderer.present();
            ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, now.data(), SIZE * 4), 0);
            const std::vector<SDL_Rect>& given = renderer.presentedRects();
            long givenPixels = 0;
            for (const SDL_Rect& r : given)
                givenPixels += static_cast<long>(r.w) * r.h;
            inPart += givenPixels < SIZE * SIZE;
            int missed = 0;
            for (int y = 0; frame > 0 && y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    if (now[y * SIZE + x] == before[y * SIZE + x]) continue;
                    const SDL_Point p{x, y};
                    missed += std::none_of(given.begin(), given.end(),
                                           [&](const SDL_Rect& r) { return SDL_PointInRect(&p, &r); });
                }
            EXPECT_EQ(missed, 0) << "frame " << frame;
            before.swap(now);
        }
        scene.reset();
        EXPECT_GT(inPart, 20);
        renderer.present();
        ASSERT_EQ(renderer.presentedRects().size(), 1u);
        EXPECT_EQ(renderer.presentedRects()[0].w * renderer.presentedRects()[0].h, SIZE * SIZE);
        pf::TextureSource::setBackend(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

pf::RenderList oneSquareAt(float x, float y) {
    pf::RenderList list;
    const int first = list.beginGeometry(nullptr, pf::BlendMode::Normal, true);
    for (const auto& [dx, dy] : std::vector<std::pair<float, float>>{{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        list.addVertex(pf::Vertex{x + dx, y + dy, 255, 0, 0, 255, 0, 0});
    list.addTriangle(first, first + 1, first + 2);
    list.addTriangle(first, first + 2, first + 3);
    return list;
}

long areaPixels(const pf::ChangedArea& c) {
    long n = 0;
    for (const SDL_Rect& r : c.areas())
        n += static_cast<long>(r.w) * r.h;
    return n;
}

// A moved square is drawn where it was and where it is; anything that leaves the screen's old pixels
// unknown (the first frame, another surface, another size, another clear colour, forget) draws it all.
TEST(ChangedArea, WhatMustBeDrawnAgain) {
    const int target = 0, other = 0;
    const long whole = 400L * 300;
    pf::ChangedArea c;
    c.compare(oneSquareAt(10, 20), 0, &target, 400, 300);
    EXPECT_EQ(areaPixels(c), whole) << "first frame";
    c.compare(oneSquareAt(10, 20), 0, &target, 400, 300);
    EXPECT_TRUE(c.areas().empty()) << "nothing changed";
    c.compare(oneSquareAt(300, 250), 0, &target, 400, 300);
    ASSERT_EQ(c.areas().size(), 2u) << "moved far: its old and its new place";
    EXPECT_LE(areaPixels(c), 2L * 14 * 14);
    for (const SDL_Rect& r : c.areas())
        EXPECT_TRUE((r.x <= 10 && r.x + r.w >= 20 && r.y <= 20 && r.y + r.h >= 30) ||
                    (r.x <= 300 && r.x + r.w >= 310 && r.y <= 250 && r.y + r.h >= 260));
    c.compare(oneSquareAt(304, 250), 0, &target, 400, 300);
    ASSERT_EQ(c.areas().size(), 1u) << "moved a little: one rectangle over both places";
    EXPECT_LE(areaPixels(c), 18L * 14);
    c.compare(oneSquareAt(304, 250), 0, &other, 400, 300);
    EXPECT_EQ(areaPixels(c), whole) << "another surface";
    c.compare(oneSquareAt(304, 250), 0, &other, 420, 300);
    EXPECT_EQ(areaPixels(c), 420L * 300) << "resized";
    c.compare(oneSquareAt(304, 250), 0x102030, &other, 420, 300);
    EXPECT_EQ(areaPixels(c), 420L * 300) << "another clear colour";
    c.forget();
    c.compare(oneSquareAt(304, 250), 0x102030, &other, 420, 300);
    EXPECT_EQ(areaPixels(c), 420L * 300) << "forgotten";
}

pf::RenderList oneTextAt(pf::TextureSource* text, float x, float y) {
    pf::RenderList list;
    const int first = list.beginGeometry(text, pf::BlendMode::Normal, false);
    for (const auto& [dx, dy] : std::vector<std::pair<float, float>>{{0, 0}, {20, 0}, {20, 12}, {0, 12}})
        list.addVertex(pf::Vertex{x + dx, y + dy, 255, 255, 255, 255, dx / 20, dy / 12});
    list.addTriangle(first, first + 1, first + 2);
    list.addTriangle(first, first + 2, first + 3);
    return list;
}

// A counter's text drawn anew ("4" after "5") gets a picture of the same size, often where the old one was
// freed. Made here in the very same storage, it must still be drawn again: the screen holds the old digits.
TEST(ChangedArea, ATextDrawnAnewWhereTheOldOneLayIsDrawnAgain) {
    const int target = 0;
    alignas(pf::TextureSource) unsigned char storage[sizeof(pf::TextureSource)];
    auto* five = new (storage) pf::TextureSource(20, 12, 1, picture(20, 12, 10, false));
    pf::ChangedArea c;
    c.compare(oneTextAt(five, 50, 60), 0, &target, 400, 300);
    c.compare(oneTextAt(five, 50, 60), 0, &target, 400, 300);
    ASSERT_TRUE(c.areas().empty()) << "the same picture in the same place";
    five->~TextureSource();
    auto* four = new (storage) pf::TextureSource(20, 12, 1, picture(20, 12, 200, false));
    ASSERT_EQ(static_cast<void*>(four), static_cast<void*>(storage));
    c.compare(oneTextAt(four, 50, 60), 0, &target, 400, 300);
    ASSERT_EQ(c.areas().size(), 1u) << "a new picture at the old address";
    EXPECT_GE(areaPixels(c), 20L * 12);
    four->~TextureSource();
}

} // namespace
