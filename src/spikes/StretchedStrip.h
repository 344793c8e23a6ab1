#pragma once
#include "platform/display/Image.h"
#include "platform/display/Texture.h"

#include <memory>

// A nine-slice picture with one stretching column (the finger strip, the wheel's back button), composed
// once into a picture of its own at the wanted width: drawn as three slices, the joins would show as
// hairlines on a translucent strip.
class StretchedStrip : public pf::Image {
  public:
    // `stretchFrom` and `stretchWidth` locate the stretching column in points of the picture.
    StretchedStrip(const pf::Texture& picture, double stretchFrom, double stretchWidth, double width);

  private:
    std::unique_ptr<pf::TextureSource> pixels_;
};
