#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace pf {

// Turns an RGBA picture into 256 colours for a GIF: the picture's colours are counted on a 5-5-5 grid,
// the most frequent cells become the palette (each the mean of the pixels that fell in it), and every
// pixel takes the palette colour nearest to its cell. The game's pictures are mostly flat fills with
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
        std::uint64_t r = 0, g = 0, b = 0;
    };
    std::vector<Cell> cells_ = std::vector<Cell>(CELLS);
    std::vector<int> usedCells_;
    // Palette index of each cell for the current picture, −1 until asked.
    std::vector<std::int16_t> lookup_ = std::vector<std::int16_t>(CELLS, -1);
};

} // namespace pf
