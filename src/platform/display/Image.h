#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

namespace pf {

// Shows a texture (or an atlas sub-texture) at its own size in points, optionally tinted.
class Image : public DisplayObject {
  public:
    Image() = default;
    explicit Image(const Texture& texture);

    const Texture& texture() const { return texture_; }
    // Takes a new texture; with resize the image takes the texture's size, else it keeps its frame size.
    void setTexture(const Texture& texture, bool resize = true);
    void readjustSize();
    void setColor(Rgb color);
    Rgb color() const { return color_; }
    // The size the texture is drawn at, before scale.
    void setFrameSize(double w, double h);

    Rectangle localBounds() const override { return {0, 0, frameWidth_, frameHeight_}; }
    void render(RenderContext& ctx, const RenderState& state) override;

  private:
    Texture texture_;
    double frameWidth_ = 0;
    double frameHeight_ = 0;
    Rgb color_ = 0xFFFFFF;
};

} // namespace pf
