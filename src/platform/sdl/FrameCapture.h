#pragma once
#include <cstdint>
#include <vector>

namespace pf {

class SdlRenderer;

// Reads back what a renderer has drawn, as BGRA bytes (the software renderer's own layout, so the copy is
// a plain one), into a buffer kept from frame to frame.
class FrameCapture {
  public:
    // False when the renderer cannot give its pixels.
    bool read(SdlRenderer& renderer);
    const std::uint8_t* pixels() const { return pixels_.data(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return width_ * 4; }

  private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0;
};

} // namespace pf
