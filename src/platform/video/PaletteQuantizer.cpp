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
            c.r += p[0];
            c.g += p[1];
            c.b += p[2];
        }
    }
}

int PaletteQuantizer::choose(Palette& palette) {
    std::vector<int> order = usedCells_;
    const auto used = std::min<std::size_t>(COLOURS, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(used), order.end(),
                      [this](int a, int b) { return cells_[a].pixels > cells_[b].pixels; });
    palette.fill(OPAQUE);
    for (std::size_t i = 0; i < used; ++i) {
        const Cell& c = cells_[order[i]];
        const auto mean = [&c](std::uint64_t sum) { return static_cast<std::uint32_t>(sum / c.pixels); };
        palette[i] = OPAQUE | mean(c.r) << 16 | mean(c.g) << 8 | mean(c.b);
    }
    return static_cast<int>(used);
}

std::uint8_t PaletteQuantizer::nearest(int cell, int used, const Palette& palette) {
    if (lookup_[cell] >= 0) return static_cast<std::uint8_t>(lookup_[cell]);
    const Cell& c = cells_[cell];
    const int r = static_cast<int>(c.r / c.pixels), g = static_cast<int>(c.g / c.pixels),
              b = static_cast<int>(c.b / c.pixels);
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < used; ++i) {
        const int dr = channel(palette[i], 16) - r, dg = channel(palette[i], 8) - g,
                  db = channel(palette[i], 0) - b;
        // Weighted as the eye weighs the channels, roughly: green most, blue least.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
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
    if (used == 0) return;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* out = indices + static_cast<std::ptrdiff_t>(y) * indexStride;
        for (int x = 0; x < width; ++x, p += 4)
            out[x] = nearest(cellOf(p), used, palette);
    }
}

} // namespace pf
