#pragma once
#include "platform/display/RenderList.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

namespace pf {

// Fills untextured triangles on SDL's software renderer as one-pixel-high rectangles. SDL's own software
// filler tests every pixel of each triangle's bounding box and, when blending, allocates and blits a scratch
// surface of that size per triangle, so a large fan or a long feathered rim costs many times its area.
// Coverage follows SDL's: vertices truncated to whole pixels, pixel centres sampled, and a centre lying on an
// edge shared by two triangles belongs to exactly one of them, so translucent fans show no seams. Alpha that
// varies across a triangle (a feathered rim) is sampled per pixel, as SDL interpolates it.
class SpanFiller {
  public:
    // Blend modes whose rectangle fill blends exactly as a triangle fill does.
    static bool supports(SDL_BlendMode mode);

    // Draws `indexCount` indices of `vertices` as triangles in `mode`, inside a clipW×clipH viewport.
    // Triangles it cannot take (colour changing across one, coordinates out of range) go to
    // SDL_RenderGeometry, in order.
    void draw(SDL_Renderer* renderer, const Vertex* vertices, int vertexCount, const int* indices,
              int indexCount, SDL_BlendMode mode, int clipW, int clipH);

  private:
    struct Corner {
        std::int64_t x, y;
    };
    struct Span {
        int y, left, right;
        std::uint8_t alpha;
    };

    bool takes(const Vertex& a, const Vertex& b, const Vertex& c) const;
    void rasterise(const Vertex& a, const Vertex& b, const Vertex& c);
    void addRow(int y, int left, int right);
    void addSpan(int y, int left, int right, std::uint8_t alpha);
    // Draws the collected spans, one call per alpha. Every span of a run has the same colour, so the order
    // among them does not change the blended result; spans that touch end to end on a row become one
    // rectangle (a fan of triangles gives one per row instead of one per triangle and row).
    void flushRun();
    void sortByRow();
    void addRect(const Span& s);
    void flushFallback(int upTo);

    SDL_Renderer* renderer_ = nullptr;
    const Vertex* vertices_ = nullptr;
    int vertexCount_ = 0;
    const int* indices_ = nullptr;
    SDL_BlendMode mode_ = SDL_BLENDMODE_NONE;
    int clipW_ = 0, clipH_ = 0;

    bool runOpen_ = false;
    std::uint8_t runR_ = 0, runG_ = 0, runB_ = 0, runA_ = 0;
    // The current triangle's alpha as a plane over pixel centres: alpha = x * alphaDx_ + y * alphaDy_ +
    // alpha0_.
    bool flat_ = true;
    std::uint8_t flatAlpha_ = 0;
    double alphaDx_ = 0, alphaDy_ = 0, alpha0_ = 0;
    int fallbackFrom_ = -1;
    std::vector<Span> spans_, sorted_;
    std::vector<int> rowStart_;
    // Per target row, the run that last added a span there (by stamp) and that span, so the next triangle of
    // a fan extends it instead of adding one of its own.
    std::vector<std::uint32_t> rowStamp_;
    std::vector<int> rowLast_;
    std::uint32_t runStamp_ = 1;
    int minY_ = 0, maxY_ = 0;
    std::array<std::vector<SDL_FRect>, 256> byAlpha_;
    std::vector<std::uint8_t> usedAlphas_;
};

} // namespace pf
