#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pf {

// Turns an RGBA picture into 256 colours for a GIF: the picture's colours are counted on a 5-5-5 grid,
// the most frequent cells become the palette, each as the colour most of its pixels have (found by a
// majority vote, so a flat fill keeps its exact colour however many soft-edge pixels share its cell), and
// every pixel takes the palette colour nearest to its cell's. The game's pictures are mostly flat fills with
// soft edges, which this keeps well; a photograph would want dithering.
class PaletteQuantizer {
  public:
    static constexpr int COLOURS = 256;
    // FFmpeg's palette entries: 0xAARRGGBB in the machine's byte order.
    using Palette = std::array<std::uint32_t, COLOURS>;

    // Chooses the picture's palette and writes one index a pixel into `indices` (`indexStride` a row).
    void quantize(const std::uint8_t* rgba, int width, int height, int stride, std::uint8_t* indices,
                  int indexStride, Palette& palette);

  private:
    static constexpr int CELLS = 1 << 15;
    static int cellOf(const std::uint8_t* pixel) {
        return (pixel[0] >> 3) << 10 | (pixel[1] >> 3) << 5 | pixel[2] >> 3;
    }
    void count(const std::uint8_t* rgba, int width, int height, int stride);
    int choose(Palette& palette);
    std::uint8_t nearest(int cell, int used, const Palette& palette);

    struct Cell {
        std::uint32_t pixels = 0;
        // The vote's standing colour (0xRRGGBB) and its margin.
        std::uint32_t colour = 0;
        std::uint32_t votes = 0;
    };
    std::vector<Cell> cells_ = std::vector<Cell>(CELLS);
    std::vector<int> usedCells_;
    // Palette index of each cell for the current picture, −1 until asked.
    std::vector<std::int16_t> lookup_ = std::vector<std::int16_t>(CELLS, -1);
};

} // namespace pf
