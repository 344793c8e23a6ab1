/*
 * Composes a frame with the display-list classes and draws it through SDL's software renderer into
 * a surface in memory, so no window is needed. The constructor prepares the surface, the renderer,
 * the font engine, the generated pixels and a scaled root; one of the build methods then hangs
 * objects under that root. After that drawFrame can be called again and again: it turns the
 * objects, renders the stage into a list and hands the list to the renderer. Copier goes round the
 * stage and the list but shares the scene's renderer and background pixels, so it must be gone
 * before the scene is.
 */
#pragma once
// A busy game frame drawn by the software renderer into memory: a full-screen picture, a turned notched
// figure, seven turned balls, twenty squares and ten lines of text, laid out on the 768-point-wide stage
// and shown at any pixel size; the figure and the balls turn a little every frame, as in play. Next to it,
// the two yardsticks of the same size, one full-screen texture copied plainly and the same copied with
// blending.
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

class BusyScene {
  public:
    static constexpr double STAGE_WIDTH = 768;

    // Sizes are in pixels, while the layout is in points: a width of 1080 gives a scale of 1080 /
    // 768 = 1.40625.
    BusyScene(int width, int height)
        : width_(width), height_(height), scale_(width / STAGE_WIDTH),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          sdl_(SDL_CreateSoftwareRenderer(surface_)), renderer_(sdl_, surface_),
          background_(width, height, scale_, gradient(width, height)),
          ball_(ballPixels(), ballPixels(), scale_, disc(ballPixels())), stage_(width, height) {
        // The text fields are made later, in buildBusy, so the font engine and the font are put in
        // place first.
        pf::FontEngine::setCurrent(&fonts_);
        pf::FontRegistry::registerFont("notoel", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0);
        root_.setScale(scale_);
        stage_.addChild(&root_);
    }
    ~BusyScene() {
        objects_.clear();
        // The software renderer draws into the surface, so it has to go before the surface is
        // freed.
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
    }
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    pf::TextureSource& backgroundPixels() { return background_; }

    // Coordinates are in points; root_ scales them to pixels. Meant to be called once, before the
    // first drawFrame, because each call adds a further set of objects.
    void buildBusy() {
        add<pf::Image>(pf::Texture(&background_));
        auto* figure = add<pf::Shape>();
        std::vector<pf::Point> outline;
        // The radius alternates between 300 and 330 every 9 degrees, which gives twenty notches:
        // corner 0 lies at (300, 0), corner 1 at 330 from the centre.
        for (int i = 0; i < 40; ++i) {
            const double a = 2 * std::numbers::pi * i / 40, r = i % 2 ? 330 : 300;
            outline.push_back({r * std::cos(a), r * std::sin(a)});
        }
        figure->fillPolygon(outline, 0xE7E6DA);
        figure->setPosition(384, 512);
        figure->setRotation(0.3);
        turning_.push_back(figure);
        for (int i = 0; i < 7; ++i) {
            auto* ball = add<pf::Image>(pf::Texture(&ball_));
            // Half of the 86 points that ballPixels starts from, so a ball turns about its own
            // centre.
            ball->setPivot(43, 43);
            // Neighbours stand 60 across and at least 80 down from each other, 100 or more in all,
            // so the 86-point balls don't overlap.
            ball->setPosition(200 + i * 60, 400 + (i % 3) * 80);
            ball->setRotation(i * 0.7);
            turning_.push_back(ball);
        }
        for (int i = 0; i < 20; ++i)
            add<pf::Quad>(24, 24, 0x101010)->setPosition(20 + i * 36, 950);
        for (int i = 0; i < 10; ++i) {
            // The number makes the ten strings differ, from 100 to 109.
            auto* t = add<pf::TextField>(300, 40, "Best score: " + std::to_string(100 + i));
            t->setPosition(20 + (i % 2) * 400, 40 + i * 30);
        }
    }
    // Leaves turning_ empty, so drawFrame takes the same path with one picture and nothing to
    // turn.
    void buildPlainCopy() { add<pf::Image>(pf::Texture(&background_)); }

    void drawFrame() {
        for (pf::DisplayObject* o : turning_)
            o->setRotation(o->rotation() + TURN_PER_FRAME);
        // The list is kept from frame to frame, so it is emptied before the stage is rendered into
        // it; otherwise the last frame's drawing would still be there.
        list_.clear();
        pf::RenderContext ctx(list_);
        pf::RenderState state;
        stage_.render(ctx, state);
        renderer_.clear(0);
        renderer_.draw(list_);
        renderer_.present();
    }

    // The yardsticks with no display list at all: one SDL_RenderCopy of a full-screen texture.
    struct Copier {
        SDL_Renderer* sdl;
        SDL_Texture* texture;
        // Being nested, it may read the scene's private size and pixels. The pixels lie as red,
        // green, blue, alpha bytes, which is ABGR8888 on a little-endian machine, with rows of
        // width * 4 bytes. Their alpha is 255 throughout, so blending changes the work done and
        // not the picture.
        Copier(BusyScene& scene, SDL_BlendMode mode) : sdl(scene.sdl()) {
            texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, scene.width_,
                                        scene.height_);
            SDL_UpdateTexture(texture, nullptr, scene.background_.pixels().data(), scene.width_ * 4);
            SDL_SetTextureBlendMode(texture, mode);
        }
        ~Copier() { SDL_DestroyTexture(texture); }
        void copy() const {
            SDL_RenderClear(sdl);
            SDL_RenderCopy(sdl, texture, nullptr, nullptr);
            SDL_RenderPresent(sdl);
        }
    };

  private:
    static constexpr double TURN_PER_FRAME = 0.01;

    // objects_ owns the object and root_ gets the plain pointer. That pointer stays good when the
    // vector grows, since only the unique_ptr moves.
    template <class T, class... A> T* add(A&&... a) {
        auto o = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = o.get();
        root_.addChild(raw);
        objects_.push_back(std::move(o));
        return raw;
    }
    // Rounded to whole pixels: 86 at a width of 768, and 120.94 becomes 121 at 1080.
    int ballPixels() const { return static_cast<int>(std::lround(86 * scale_)); }

    static std::vector<std::uint8_t> gradient(int w, int h) {
        std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = &px[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = static_cast<std::uint8_t>(x * 255 / w);
                p[1] = static_cast<std::uint8_t>(y * 255 / h);
                p[2] = 120;
                p[3] = 255;
            }
        return px;
    }
    // Alpha falls from 255 to 0 over the last pixel of the radius, for a soft edge. With size 86,
    // the pixel at (0, 43) is 42.503 from the centre, so its alpha is 0.497 * 255, cut to 126; the
    // corners get 0.
    static std::vector<std::uint8_t> disc(int size) {
        std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 4);
        const double r = size / 2.0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
                auto* p = &px[(static_cast<size_t>(y) * size + x) * 4];
                p[0] = 230;
                p[1] = 90;
                p[2] = 60;
                p[3] = static_cast<std::uint8_t>(std::clamp(r - d, 0.0, 1.0) * 255);
            }
        return px;
    }

    // Members are initialised in this order, and the constructor relies on it: scale_ before
    // ballPixels() uses it, surface_ before sdl_, and both before renderer_.
    int width_, height_;
    double scale_;
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    pf::SdlRenderer renderer_;
    pf::SdlFontEngine fonts_;
    pf::TextureSource background_;
    pf::TextureSource ball_;
    pf::Stage stage_;
    pf::Sprite root_;
    pf::RenderList list_;
    std::vector<std::unique_ptr<pf::DisplayObject>> objects_;
    // Borrowed from objects_, which owns them.
    std::vector<pf::DisplayObject*> turning_;
};
