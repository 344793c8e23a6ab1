/*
 * Draws one texture as a single tinted quad. The frame size is stored apart from the texture, so a
 * texture can be swapped without moving the edges of what is drawn.
 */
#include "platform/display/Image.h"

#include "platform/display/RenderList.h"

namespace pf {

Image::Image(const Texture& texture) {
    setTexture(texture, true);
}

void Image::setTexture(const Texture& texture, bool resize) {
    texture_ = texture;
    if (resize) readjustSize();
    markChanged();
}

void Image::readjustSize() {
    frameWidth_ = texture_.width();
    frameHeight_ = texture_.height();
    markChanged();
}

void Image::setColor(Rgb color) {
    if (color != color_) {
        color_ = color;
        markChanged();
    }
}

void Image::setFrameSize(double w, double h) {
    frameWidth_ = w;
    frameHeight_ = h;
    markChanged();
}

void Image::render(RenderContext& ctx, const RenderState& state) {
    // Nothing is drawn without a source, though localBounds still reports the frame size.
    if (!texture_.source()) return;
    ctx.addQuad(state, texture_.source(), localBounds(), texture_.u0(), texture_.v0(), texture_.u1(),
                texture_.v1(), color_, 1);
}

} // namespace pf
