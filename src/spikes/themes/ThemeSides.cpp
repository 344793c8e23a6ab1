#include "spikes/themes/ThemeSides.h"

#include <algorithm>
#include <cmath>

namespace {

// The mean colour of `count` pixels of `source`, the first at (x, y), each `dx`, `dy` on from the last;
// those off the picture are left out, and none gives black.
pf::Rgb meanAlong(const pf::TextureSource& source, int x, int y, int dx, int dy, int count) {
    const auto& px = source.pixels();
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int i = 0; i < count; ++i, x += dx, y += dy) {
        if (x < 0 || y < 0 || x >= source.pixelWidth() || y >= source.pixelHeight()) continue;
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

// BANDS stops along `length` pixels from `first`: the mean of each stretch of the edge, given as
// mean(from, to). A picture of fewer pixels than stops gives each stop at least the pixel it starts at.
template <typename Mean> std::vector<pf::Rgb> stopsAlong(int first, int length, Mean mean) {
    std::vector<pf::Rgb> stops;
    stops.reserve(ThemeSides::BANDS);
    for (int i = 0; i < ThemeSides::BANDS; ++i) {
        const int from = first + length * i / ThemeSides::BANDS;
        const int to = std::max(from + 1, first + length * (i + 1) / ThemeSides::BANDS);
        stops.push_back(mean(from, to));
    }
    return stops;
}

} // namespace

ThemeSides::ThemeSides() {
    setTouchable(false);
    for (pf::ColumnGradient* band : {&left_, &right_, &top_, &bottom_}) {
        band->setTouchable(false);
        addChild(band);
    }
    setVisible(false);
}

// The quads are members and die before the base class does, so they are taken off the child list
// first.
ThemeSides::~ThemeSides() {
    removeChildren();
}

pf::Rgb ThemeSides::meanOfColumn(const pf::TextureSource& source, int x, int from, int to) {
    return meanAlong(source, x, std::max(0, from), 0, 1, to - std::max(0, from));
}

pf::Rgb ThemeSides::meanOfRow(const pf::TextureSource& source, int y, int from, int to) {
    return meanAlong(source, std::max(0, from), y, 1, 0, to - std::max(0, from));
}

void ThemeSides::showEdgesOf(const pf::Texture& picture, double width, double height) {
    const pf::TextureSource* source = picture.source();
    const pf::Rectangle region = picture.pixelRegion();
    const bool usable = source && region.width >= 1 && region.height >= 1 && !source->pixels().empty();
    setVisible(usable);
    if (!usable) return;
    const int left = static_cast<int>(region.x), columns = static_cast<int>(region.width);
    const int top = static_cast<int>(region.y), rows = static_cast<int>(region.height);
    const int edgeColumns[2] = {left, left + columns - 1};
    for (int s = 0; s < 2; ++s) {
        pf::ColumnGradient& side = s == 0 ? left_ : right_;
        side.setColors(stopsAlong(
            top, rows, [&](int from, int to) { return meanOfColumn(*source, edgeColumns[s], from, to); }));
        side.setSize(SIDE_WIDTH, height);
        side.setPosition(s == 0 ? -SIDE_WIDTH : width, 0);
    }
    const int edgeRows[2] = {top, top + rows - 1};
    for (int s = 0; s < 2; ++s) {
        pf::ColumnGradient& band = s == 0 ? top_ : bottom_;
        band.setColors(stopsAlong(
            left, columns, [&](int from, int to) { return meanOfRow(*source, edgeRows[s], from, to); }));
        band.setSize(width, SIDE_WIDTH);
        band.setPosition(0, s == 0 ? -SIDE_WIDTH : height);
    }
}
