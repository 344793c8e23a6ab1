#include "platform/sdl/FrameCapture.h"

#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

namespace pf {

bool FrameCapture::read(SdlRenderer& renderer) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer.sdl(), &w, &h) != 0 || w <= 0 || h <= 0) return false;
    width_ = w;
    height_ = h;
    pixels_.resize(static_cast<std::size_t>(w) * h * 4);
    // BGRA32 names the bytes' order in memory; on a little-endian machine it is the surface's own ARGB8888.
    return SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_BGRA32, pixels_.data(), w * 4) == 0;
}

} // namespace pf
