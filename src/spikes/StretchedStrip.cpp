/*
 * Composes the stretched picture pixel by pixel in the constructor, from the region the texture
 * covers in its atlas, and keeps the result in pixels_ for the image to draw; without source
 * pixels the image gets no texture.
 */
#include "spikes/StretchedStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

StretchedStrip::StretchedStrip(const pf::Texture& picture, double stretchFrom, double stretchWidth,
                               double width) {
    const pf::TextureSource* atlas = picture.source();
    if (!atlas || atlas->pixels().empty()) return;
    const pf::Rectangle r = picture.pixelRegion();
    const double d = atlas->density();
    const int sx = int(r.x), sy = int(r.y), sw = int(r.width), sh = int(r.height);
    const int left = int(stretchFrom * d), column = std::max(1, int(stretchWidth * d));
    const int right = std::max(0, sw - left - column);
    // Never narrower than both ends together, so they don't overlap.
    const int w = std::max(left + right, int(std::lround(width * d)));
    std::vector<std::uint8_t> out(size_t(w) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* row = atlas->pixels().data() + (size_t(sy + y) * atlas->pixelWidth() + sx) * 4;
        std::uint8_t* dst = out.data() + size_t(y) * w * 4;
        // With a picture 100 pixels wide, left 40, column 20 and w 200, right is 40: x 39 reads
        // 39, x 40 to 159 read 50, and x 160 reads 60.
        for (int x = 0; x < w; ++x) {
            // The left part and the right part as they are; between them the column's middle repeated.
            const int from = x < left ? x : x >= w - right ? sw - (w - x) : left + column / 2;
            std::memcpy(dst + size_t(x) * 4, row + size_t(from) * 4, 4);
        }
    }
    pixels_ = std::make_unique<pf::TextureSource>(w, sh, d, std::move(out));
    setTexture(pf::Texture(pixels_.get()), true);
}
