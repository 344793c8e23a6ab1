#pragma once
#include "platform/display/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace pf {

// Turns encoded picture bytes (PNG, and whatever else SDL2_image reads) into RGBA pixels in memory.
class ImageDecoder {
  public:
    // Loads the decoders on this thread, so that decoding on several threads at once races for nothing.
    static void prepareForThreads();
    // nullptr and a reason in `error` when the bytes are not a picture SDL2_image can read.
    static std::unique_ptr<TextureSource> decode(const std::vector<std::uint8_t>& bytes, double density,
                                                 std::string& error);
    // The size of a PNG picture from its header alone, without decoding it; false and a reason in `error`
    // when the bytes do not begin a PNG picture.
    static bool pngSize(const std::vector<std::uint8_t>& head, int& width, int& height, std::string& error);
    // How many bytes of a file pngSize() needs.
    static constexpr size_t PNG_HEADER_BYTES = 24;
    static std::unique_ptr<TextureSource> fromSurface(SDL_Surface* surface, double density,
                                                      std::string& error);
    // Writes `source` as a PNG file; tests and tools make their fixtures with it.
    static bool savePng(const TextureSource& source, const std::string& path, std::string& error);
};

} // namespace pf
