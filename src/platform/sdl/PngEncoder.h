#pragma once
#include <vector>

struct SDL_Surface;

namespace pf {

// A surface as the bytes of a PNG file, made in memory, so the caller writes the file and learns whether
// that worked (SDL_image's own file writing does not tell when the disk refuses the bytes).
class PngEncoder {
  public:
    static bool encode(SDL_Surface* surface, std::vector<unsigned char>& png);
};

} // namespace pf
