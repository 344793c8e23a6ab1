/*
 * Builds two fixed stacks of quads once and afterwards only recolours and resizes them for each
 * new picture. showEdgesOf() cuts the picture's first and last pixel column into BANDS stretches,
 * and meanOfColumn() turns each stretch into one colour.
 */
#include "spikes/themes/ThemeSides.h"

#include <algorithm>
#include <cmath>

ThemeSides::ThemeSides() {
    setTouchable(false);
    for (auto* side : {&left_, &right_}) {
        for (int i = 0; i < BANDS; ++i) {
            side->push_back(std::make_unique<pf::Quad>(SIDE_WIDTH, 1, 0x000000));
            side->back()->setTouchable(false);
            addChild(side->back().get());
        }
    }
    setVisible(false);
}

// The quads are members and die before the base class does, so they are taken off the child list
// first.
ThemeSides::~ThemeSides() {
    removeChildren();
}

pf::Rgb ThemeSides::meanOfColumn(const pf::TextureSource& source, int x, int from, int to) {
    const auto& px = source.pixels();
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = std::max(0, from); y < std::min(to, source.pixelHeight()); ++y) {
        // Four bytes per pixel, row after row: in a source 100 pixels wide, x 5 of row 2 starts at
        // (2 * 100 + 5) * 4 = 820.
        const std::size_t at = (static_cast<std::size_t>(y) * source.pixelWidth() + x) * 4;
        if (at + 3 >= px.size()) break;
        for (int c = 0; c < 3; ++c)
            sum[c] += px[at + c];
        ++n;
    }
    // An empty row range, or one outside the source, gives black instead of a division by zero.
    if (n == 0) return 0x000000;
    auto channel = [&](int c) { return static_cast<pf::Rgb>(std::lround(sum[c] / n)) & 0xFF; };
    return (channel(0) << 16) | (channel(1) << 8) | channel(2);
}

void ThemeSides::showEdgesOf(const pf::Texture& picture, double width, double height) {
    const pf::TextureSource* source = picture.source();
    const pf::Rectangle region = picture.pixelRegion();
    const bool usable = source && region.width >= 1 && region.height >= 1 && !source->pixels().empty();
    setVisible(usable);
    if (!usable) return;
    const int top = static_cast<int>(region.y), rows = static_cast<int>(region.height);
    // The region may be part of a larger source: x 10 and width 100 give columns 10 and 109.
    const int edges[2] = {static_cast<int>(region.x), static_cast<int>(region.x + region.width) - 1};
    for (int s = 0; s < 2; ++s) {
        auto& bands = s == 0 ? left_ : right_;
        // With 32 rows and 64 bands, bands 0 and 1 both read row 0, as the end is kept at least
        // one past the start.
        for (int i = 0; i < BANDS; ++i) {
            // A picture of fewer rows than bands gives each band at least the row it starts in.
            const int from = top + rows * i / BANDS, to = std::max(from + 1, top + rows * (i + 1) / BANDS);
            pf::Quad& band = *bands[static_cast<std::size_t>(i)];
            band.setColor(meanOfColumn(*source, edges[s], from, to));
            // Whole bands in points, each reaching to the next one's top, so no seam shows between them.
            const double y0 = std::floor(height * i / BANDS), y1 = std::floor(height * (i + 1) / BANDS);
            // Heights may differ by a point: at height 100, band 0 covers 0 to 1 and band 1 covers
            // 1 to 3.
            band.setSize(SIDE_WIDTH, y1 - y0);
            band.setPosition(s == 0 ? -SIDE_WIDTH : width, y0);
        }
    }
}
