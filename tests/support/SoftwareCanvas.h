#pragma once
// A stage drawn by SDL's software renderer into memory: picture tests render with it, save the frame as a
// PNG to look at, and count pixels of a kind in a rectangle.
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SoftwareCanvas {
  public:
    SoftwareCanvas(int width, int height)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888)),
          sdl_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {
        if (sdl_) {
            renderer_ = std::make_unique<pf::SdlRenderer>(sdl_, surface_);
            pf::TextureSource::setBackend(renderer_.get());
        }
    }
    ~SoftwareCanvas() {
        pf::TextureSource::setBackend(nullptr);
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    bool ready() const { return renderer_ != nullptr; }
    pf::SdlRenderer& renderer() { return *renderer_; }

    // Draws the stage on a plain background; with a path, also writes the frame there.
    bool draw(pf::Stage& stage, pf::Rgb background, const std::string& path = {}) {
        list_.clear();
        pf::RenderContext ctx(list_);
        pf::RenderState state;
        stage.render(ctx, state);
        renderer_->clear(background);
        renderer_->draw(list_);
        return path.empty() || renderer_->saveScreenshot(path);
    }

    // How many pixels of the rectangle (x0, y0)–(x1, y1) satisfy `is(r, g, b)`.
    int countPixels(int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& is) {
        std::vector<Uint32> pixels(static_cast<std::size_t>((x1 - x0) * (y1 - y0)));
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ABGR8888, pixels.data(), (x1 - x0) * 4);
        int n = 0;
        for (Uint32 px : pixels) {
            std::uint8_t c[4];
            std::memcpy(c, &px, 4);
            if (is(c[0], c[1], c[2])) ++n;
        }
        return n;
    }

    // The whole frame as 0xRRGGBB values, row by row.
    std::vector<std::uint32_t> readPixels() {
        const int w = surface_->w, h = surface_->h;
        std::vector<Uint32> raw(static_cast<std::size_t>(w) * h);
        SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, raw.data(), w * 4);
        for (Uint32& px : raw)
            px &= 0xFFFFFFu;
        return raw;
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* sdl_;
    std::unique_ptr<pf::SdlRenderer> renderer_;
    pf::RenderList list_;
};
