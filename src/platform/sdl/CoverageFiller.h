#pragma once
#include "platform/display/Color.h"
#include "platform/display/Geometry.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace pf {

// Fills closed outlines on SDL's software renderer with every pixel's exact covered share as its alpha (the
// non-zero rule; outlines may touch or overlap). Each edge leaves, in every pixel it crosses, the part of the
// pixel right of it and its height; summed along a row these give the coverage of each pixel, constant
// between two crossed pixels. So only the pixels along the edges are blended one by one; the runs between
// them are plain rectangles, copied without blending when the colour is opaque. Being drawn from the
// outline and not from triangles, a fill has no seams inside and keeps its corners where they are, where
// SDL's triangle filler moves each to a whole pixel.
class CoverageFiller {
  public:
    // Draws the contours (each `counts[k]` points in a row of `points`, in target pixels) inside the
    // viewport. False when a point lies too far out for the arithmetic; nothing is drawn then. Given the
    // surface the renderer draws on (32 bits a pixel), the pixels are written there directly: SDL's own
    // blended rectangle fill costs several times as much per pixel as its blended copy.
    bool draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport, const Point* points,
              const int* counts, int contourCount, Rgba8 color);
    // The same, touching only the pixels inside `clip` (in the viewport's pixels): the rest of a fill drawn
    // in parts is exactly what drawing it whole would have given there.
    bool draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport, const SDL_Rect& clip,
              const Point* points, const int* counts, int contourCount, Rgba8 color);

  private:
    struct Cell {
        int y, x;
        float cover, area;
    };

    void addEdge(double x0, double y0, double x1, double y1);
    void addRowPiece(int row, double xa, double xb, double dy);
    void addCell(int row, int column, double cover, double area);
    void sortCells();
    void sweepRows();
    void emitPixel(int y, int x, double coverage);
    void emitRun(int y, int from, int to, double coverage);
    void flush();
    void writeRun(int y, int from, int to, std::uint8_t alpha);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    int originX_ = 0, originY_ = 0;
    Rgba8 color_;
    // The colour as the surface holds it, opaque: blending takes its share.
    std::uint32_t surfaceColor_ = 0;
    int clipW_ = 0, clipH_ = 0;
    // The rows and columns drawn, from the first to one past the last.
    int rowFrom_ = 0, rowTo_ = 0, columnFrom_ = 0, columnTo_ = 0;
    std::vector<Cell> cells_, sorted_;
    std::vector<int> rowStart_, rowFill_;
    std::vector<SDL_FRect> solid_;
    std::array<std::vector<SDL_FRect>, 256> byAlpha_;
    std::vector<std::uint8_t> usedAlphas_;
};

} // namespace pf
