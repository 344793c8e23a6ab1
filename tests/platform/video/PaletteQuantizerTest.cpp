#include "platform/video/PaletteQuantizer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb colourOf(std::uint32_t entry) {
    return {int(entry >> 16 & 0xFF), int(entry >> 8 & 0xFF), int(entry & 0xFF)};
}

std::vector<std::uint8_t> pictureOf(const std::vector<Rgb>& colours, int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        const Rgb& c = colours[static_cast<std::size_t>(i) % colours.size()];
        rgba[4 * i] = std::uint8_t(c.r), rgba[4 * i + 1] = std::uint8_t(c.g),
                 rgba[4 * i + 2] = std::uint8_t(c.b);
        rgba[4 * i + 3] = 255;
    }
    return rgba;
}

TEST(PaletteQuantizer, aPictureOfFewColoursKeepsThemExactly) {
    const std::vector<Rgb> colours{{231, 230, 218}, {12, 40, 90}, {250, 10, 10}, {0, 0, 0}};
    const int w = 64, h = 32;
    const auto rgba = pictureOf(colours, w, h);
    std::vector<std::uint8_t> indices(w * h);
    pf::PaletteQuantizer q;
    pf::PaletteQuantizer::Palette palette;
    q.quantize(rgba.data(), w, h, w * 4, indices.data(), w, palette);
    for (int i = 0; i < w * h; ++i) {
        const Rgb got = colourOf(palette[indices[i]]);
        const Rgb& want = colours[i % colours.size()];
        ASSERT_EQ(got.r, want.r) << i;
        ASSERT_EQ(got.g, want.g) << i;
        ASSERT_EQ(got.b, want.b) << i;
        ASSERT_EQ(palette[indices[i]] >> 24, 0xFFu) << "every entry is opaque";
    }
}

// What the game draws: a few flat fills with soft edges between them, hundreds of blended colours in all,
// more than a palette holds. The fills stay exact, every blend lands near its colour, and the picture
// after it (another palette) is not coloured by the first one's.
TEST(PaletteQuantizer, flatFillsWithSoftEdgesStayCloseAndEachPictureHasItsOwnPalette) {
    const std::vector<Rgb> fills{{231, 230, 218}, {12, 40, 90}, {250, 10, 10}, {30, 160, 60}};
    std::vector<Rgb> colours;
    for (int i = 0; i < 2000; ++i)
        colours.push_back(fills[i % 4]); // the fills take most of the picture
    for (std::size_t a = 0; a < fills.size(); ++a)
        for (std::size_t b = a + 1; b < fills.size(); ++b)
            for (int t = 1; t < 100; ++t) {
                auto mix = [t](int x, int y) { return x + (y - x) * t / 100; };
                colours.push_back(
                    {mix(fills[a].r, fills[b].r), mix(fills[a].g, fills[b].g), mix(fills[a].b, fills[b].b)});
            }
    ASSERT_GT(colours.size() - 2000, 500u);
    const int w = 160, h = 110; // more pixels than colours: each appears at least once
    pf::PaletteQuantizer q;
    pf::PaletteQuantizer::Palette palette;
    std::vector<std::uint8_t> indices(w * h);
    const auto rgba = pictureOf(colours, w, h);
    q.quantize(rgba.data(), w, h, w * 4, indices.data(), w, palette);
    std::set<int> used(indices.begin(), indices.end());
    EXPECT_GT(used.size(), 200u);
    for (int i = 0; i < w * h; ++i) {
        const Rgb got = colourOf(palette[indices[i]]);
        const Rgb& want = colours[i % colours.size()];
        const int distance = std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b);
        ASSERT_LE(distance, i % colours.size() < 2000 ? 0 : 24) << i;
    }
    const auto green = pictureOf({{0, 200, 0}}, w, h);
    q.quantize(green.data(), w, h, w * 4, indices.data(), w, palette);
    const Rgb got = colourOf(palette[indices[0]]);
    EXPECT_EQ(got.r, 0);
    EXPECT_EQ(got.g, 200);
    EXPECT_EQ(got.b, 0);
}

} // namespace
