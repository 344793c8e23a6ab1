#pragma once
#include "platform/display/RenderList.h"

#include <SDL.h>

#include <cstdint>

namespace pf {

// Draws a picture mapped onto a parallelogram (a turned, scaled or mirrored image) straight onto the 32-bit
// surface SDL's software renderer draws on. Each destination pixel of the parallelogram's rows is mapped
// back into the picture and takes the texel under its centre, tinted by the vertex colour and blended as
// SDL blends: the same pixels SDL's triangle filler gives, several times faster, since only the rows' spans
// inside the parallelogram are visited and fully transparent texels are skipped.
class TurnedPictures {
  public:
    // The quad's four corners in order (`corners[0]`, its two neighbours `[1]` and `[3]`, the opposite
    // `[2]`), in pixels of the viewport, drawn inside `clip` (also in the viewport's pixels). False when it
    // has to go to SDL instead: not a parallelogram, not one colour, a texture or surface layout or a blend
    // mode this does not know, or coordinates too far out; nothing is drawn then.
    bool draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport, const SDL_Rect& clip,
              SDL_Texture* texture, SDL_BlendMode mode, const Vertex* corners);
};

} // namespace pf
