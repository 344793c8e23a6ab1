/*
 * Turns an RGBA picture into palette indices in two passes. count() groups the pixels into cells
 * and finds a representative colour for each, choose() makes the fullest cells' colours the
 * palette, and nearest() maps each cell to an entry, remembered in lookup_. quantize() runs them
 * in that order, as each relies on what the one before left in cells_ and usedCells_.
 */
#include "platform/video/PaletteQuantizer.h"

#include <algorithm>
#include <limits>

namespace pf {

namespace {
constexpr std::uint32_t OPAQUE = 0xFF000000u;

int channel(std::uint32_t colour, int shift) {
    return static_cast<int>(colour >> shift & 0xFF);
}
} // namespace

void PaletteQuantizer::count(const std::uint8_t* rgba, int width, int height, int stride) {
    // Only cells the last picture touched are reset; nearest() fills lookup_ for those alone.
    for (int cell : usedCells_) {
        cells_[cell] = Cell{};
        lookup_[cell] = -1;
    }
    usedCells_.clear();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            Cell& c = cells_[cellOf(p)];
            if (c.pixels++ == 0) usedCells_.push_back(cellOf(p));
            const std::uint32_t colour = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
            // A running majority vote: A, A, B, A leaves A with 2 votes. A colour held by more
            // than half of a cell's pixels always wins; otherwise some colour from the cell
            // remains.
            if (c.votes == 0) {
                c.colour = colour;
                c.votes = 1;
            } else if (c.colour == colour) {
                ++c.votes;
            } else {
                --c.votes;
            }
        }
    }
}

int PaletteQuantizer::choose(Palette& palette) {
    std::vector<int> order = usedCells_;
    const auto used = std::min<std::size_t>(COLOURS, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used), order.end(),
                      [this](int a, int b) { return cells_[a].pixels > cells_[b].pixels; });
    // Entries beyond the used ones stay opaque black.
    palette.fill(OPAQUE);
    for (std::size_t i = 0; i < used; ++i)
        palette[i] = OPAQUE | cells_[order[i]].colour;
    return static_cast<int>(used);
}

std::uint8_t PaletteQuantizer::nearest(int cell, int used, const Palette& palette) {
    if (lookup_[cell] >= 0) return static_cast<std::uint8_t>(lookup_[cell]);
    const std::uint32_t c = cells_[cell].colour;
    const int r = channel(c, 16), g = channel(c, 8), b = channel(c, 0);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < used; ++i) {
        const int dr = channel(palette[i], 16) - r, dg = channel(palette[i], 8) - g,
                  db = channel(palette[i], 0) - b;
        // Weighted as the eye weighs the channels, roughly: green most, blue least.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // On a tie the earlier entry stays, whose cell has at least as many pixels.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    lookup_[cell] = static_cast<std::int16_t>(best);
    return static_cast<std::uint8_t>(best);
}

void PaletteQuantizer::quantize(const std::uint8_t* rgba, int width, int height, int stride,
                                std::uint8_t* indices, int indexStride, Palette& palette) {
    count(rgba, width, height, stride);
    const int used = choose(palette);
    // Happens when the picture has no pixels; the palette is filled but no index is written.
    if (used == 0) return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * indexStride;
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = nearest(cellOf(p), used, palette);
    }
}

} // namespace pf
