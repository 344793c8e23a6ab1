/*
 * Measures and rasterises text through SDL_ttf. Sizes are turned into pixels before a face is
 * fetched from open(), and lineHeight() and measure() divide the result by the density to get back
 * to layout units. Faces are cached and shared between sizes, so a pointer from open() keeps its
 * size only until the same face is opened at another one; the methods here use it at once and do
 * not store it.
 */
#include "platform/sdl/SdlFontEngine.h"

#include "platform/assets/FontRegistry.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace pf {

namespace {
constexpr const char* FALLBACK_FONT = "notoel";
}

SdlFontEngine::SdlFontEngine() {
    ready_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ready_) std::fprintf(stderr, "brimvex: text engine unavailable: %s\n", TTF_GetError());
}

SdlFontEngine::~SdlFontEngine() {
    // Faces have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, face] : open_)
        if (face.font) TTF_CloseFont(face.font);
    if (ready_) TTF_Quit();
}

bool SdlFontEngine::hasFont(const std::string& font) const {
    return FontRegistry::find(font) != nullptr;
}

int SdlFontEngine::pixelSize(double size, double density) {
    // Rounds to the nearest pixel: 12.4 at density 1.5 is 18.6 and becomes 19. The floor of 1
    // keeps a tiny size from becoming 0.
    return std::max(1, static_cast<int>(std::lround(size * density)));
}

TTF_Font* SdlFontEngine::open(const std::string& font, int px) {
    if (!ready_) return nullptr;
    const FontFile* file = FontRegistry::find(font);
    if (!file) file = FontRegistry::find(FALLBACK_FONT);
    if (!file) {
        const auto names = FontRegistry::names();
        if (names.empty()) return nullptr;
        file = FontRegistry::find(names.front());
    }
    // One face per file and face index, whatever the size: a new size is set on it, not opened again.
    auto key = std::make_pair(file->path, file->faceIndex);
    auto it = open_.find(key);
    if (it == open_.end()) {
        TTF_Font* f = TTF_OpenFontIndex(file->path.c_str(), px, file->faceIndex);
        if (!f && !warned_) {
            warned_ = true;
            std::fprintf(stderr, "brimvex: cannot open font %s: %s\n", file->path.c_str(), TTF_GetError());
        }
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        // A failed open is stored as well, with a null font, so later calls for that face return
        // null without trying the file again.
        it = open_.emplace(key, OpenFace{f, px}).first;
    }
    OpenFace& face = it->second;
    if (face.font && face.pixelSize != px && TTF_SetFontSize(face.font, px) == 0) face.pixelSize = px;
    // If the new size could not be set, null is returned rather than a font that would measure at
    // its old size.
    return face.pixelSize == px ? face.font : nullptr;
}

double SdlFontEngine::lineHeight(const std::string& font, double size) {
    const double density = FontEngine::density();
    TTF_Font* f = open(font, pixelSize(size, density));
    // At density 2 a size of 20 opens at 40 pixels, and a height of 48 comes back as 24.
    return f ? TTF_FontHeight(f) / density : size * 1.2;
}

double SdlFontEngine::measure(const std::string& font, double size, const std::string& utf8) {
    const double density = FontEngine::density();
    TTF_Font* f = open(font, pixelSize(size, density));
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w / density;
}

FontEngine::Letters SdlFontEngine::letters(const std::string& font, double size) {
    // Measured on outlines large enough that whole pixels hardly round them, then scaled to the size. The
    // stroke is the stem of the small l, which has no serifs to widen it in any face the game uses.
    constexpr int MEASURE_PIXELS = 512;
    TTF_Font* f = open(font, MEASURE_PIXELS);
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    Letters out;
    // maxY is the top of the H above the baseline: 384 of 512 pixels at size 20 gives 15. Without
    // a font or glyph the field keeps its default.
    if (f && TTF_GlyphMetrics32(f, 'H', &minX, &maxX, &minY, &maxY, &advance) == 0)
        out.capHeight = size * maxY / MEASURE_PIXELS;
    if (f && TTF_GlyphMetrics32(f, 'l', &minX, &maxX, &minY, &maxY, &advance) == 0)
        out.stroke = size * (maxX - minX) / MEASURE_PIXELS;
    return out;
}

std::unique_ptr<TextureSource> SdlFontEngine::rasterize(const std::string& font, double size,
                                                        const std::string& utf8, double density) {
    TTF_Font* f = open(font, pixelSize(size, density));
    if (!f || utf8.empty()) return nullptr;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // SDL may pad its rows, so the pitch can exceed four bytes per pixel of width; copying row by
    // row packs them without gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    auto source = std::make_unique<TextureSource>(rgba->w, rgba->h, density, std::move(pixels));
    SDL_FreeSurface(rgba);
    return source;
}

} // namespace pf
