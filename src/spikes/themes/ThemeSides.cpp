#include "spikes/themes/ThemeSides.h"

#include <algorithm>
#include <cmath>

ThemeSides::ThemeSides() {
    setTouchable(false);
    for (pf::ColumnGradient* side : {&left_, &right_}) {
        side->setTouchable(false);
        addChild(side);
    }
    setVisible(false);
}

ThemeSides::~ThemeSides() {
    removeChildren();
}

pf::Rgb ThemeSides::meanOfColumn(const pf::TextureSource& source, int x, int from, int to) {
    const auto& px = source.pixels();
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = std::max(0, from); y < std::min(to, source.pixelHeight()); ++y) {
        const std::size_t at = (static_cast<std::size_t>(y) * source.pixelWidth() + x) * 4;
        if (at + 3 >= px.size()) break;
        for (int c = 0; c < 3; ++c)
            sum[c] += px[at + c];
        ++n;
    }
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
    const int edges[2] = {static_cast<int>(region.x), static_cast<int>(region.x + region.width) - 1};
    for (int s = 0; s < 2; ++s) {
        pf::ColumnGradient& side = s == 0 ? left_ : right_;
        std::vector<pf::Rgb> stops;
        stops.reserve(BANDS);
        for (int i = 0; i < BANDS; ++i) {
            // A picture of fewer rows than stops gives each stop at least the row it starts in.
            const int from = top + rows * i / BANDS, to = std::max(from + 1, top + rows * (i + 1) / BANDS);
            stops.push_back(meanOfColumn(*source, edges[s], from, to));
        }
        side.setColors(std::move(stops));
        side.setSize(SIDE_WIDTH, height);
        side.setPosition(s == 0 ? -SIDE_WIDTH : width, 0);
    }
}
