#include "platform/assets/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <string>

namespace pf {

namespace {
constexpr int BYTES_PER_PIXEL = 4;
constexpr unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= sizeof PNG_SIGNATURE &&
           std::memcmp(bytes.data(), PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0;
}

// A PNG decodes straight into the buffer the texture keeps: no surface to convert and copy, so a large
// picture never sits in memory twice.
std::unique_ptr<TextureSource> decodePng(const std::vector<std::uint8_t>& bytes, double density,
                                         std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a readable picture (") + image.message + ")";
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("not a readable picture (") + image.message + ")";
        png_image_free(&image);
        return nullptr;
    }
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    png_image_free(&image);
    return std::make_unique<TextureSource>(w, h, density, std::move(pixels));
}
} // namespace

bool ImageDecoder::pngSize(const std::vector<std::uint8_t>& head, int& width, int& height,
                           std::string& error) {
    // The signature, then the header chunk first of all: its length, "IHDR", the width and the height.
    constexpr size_t CHUNK_TYPE_AT = 12, WIDTH_AT = 16, HEIGHT_AT = 20;
    if (head.size() < PNG_HEADER_BYTES || !isPng(head) ||
        std::memcmp(head.data() + CHUNK_TYPE_AT, "IHDR", 4) != 0) {
        error = "not a PNG picture";
        return false;
    }
    const auto bigEndian = [&head](size_t at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = bigEndian(WIDTH_AT), h = bigEndian(HEIGHT_AT);
    // The format's own limit is 2^31 - 1; no picture of ours comes near a side of this many pixels.
    constexpr std::uint32_t MAX_SIDE = 1u << 15;
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE) {
        error = "a PNG picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void ImageDecoder::prepareForThreads() {
    static const bool loaded = (IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG), true);
    (void)loaded;
}

std::unique_ptr<TextureSource> ImageDecoder::decode(const std::vector<std::uint8_t>& bytes, double density,
                                                    std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    if (isPng(bytes)) return decodePng(bytes, density, error);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        error = std::string("not a readable picture (") + IMG_GetError() + ")";
        return nullptr;
    }
    auto source = fromSurface(surface, density, error);
    SDL_FreeSurface(surface);
    return source;
}

std::unique_ptr<TextureSource> ImageDecoder::fromSurface(SDL_Surface* surface, double density,
                                                         std::string& error) {
    // RGBA32 is R, G, B, A in memory order whatever the machine's endianness, as TextureSource expects.
    // PNG files with alpha usually decode to it already, and converting a large atlas costs a frame.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = std::string("cannot convert the pixels (") + SDL_GetError() + ")";
        return nullptr;
    }
    const int w = rgba->w, h = rgba->h;
    const size_t rowBytes = static_cast<size_t>(w) * BYTES_PER_PIXEL;
    std::vector<std::uint8_t> pixels;
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    if (static_cast<size_t>(rgba->pitch) == rowBytes) {
        pixels.assign(src, src + rowBytes * h);
    } else {
        pixels.resize(rowBytes * h);
        for (int y = 0; y < h; ++y)
            std::memcpy(pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y, rowBytes);
    }
    SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);
    return std::make_unique<TextureSource>(w, h, density, std::move(pixels));
}

bool ImageDecoder::savePng(const TextureSource& source, const std::string& path, std::string& error) {
    // The surface only borrows the pixels; IMG_SavePNG does not write through it.
    auto* data = const_cast<std::uint8_t*>(source.pixels().data());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(data, source.pixelWidth(), source.pixelHeight(), 32,
                                           source.pixelWidth() * BYTES_PER_PIXEL, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace pf
