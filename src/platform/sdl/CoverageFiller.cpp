#include "platform/sdl/CoverageFiller.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pf {

namespace {

// Beyond this many pixels from the origin an outline is left to the triangles.
constexpr double COORD_LIMIT = 1 << 22;
// Coverage this close to nothing or to all counts as such: sums of a row's crossings carry rounding errors.
constexpr double COVERAGE_EPSILON = 1.0 / 1024;

} // namespace

bool CoverageFiller::draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport,
                          const Point* points, const int* counts, int contourCount, Rgba8 color) {
    return draw(renderer, surface, viewport, SDL_Rect{0, 0, viewport.w, viewport.h}, points, counts,
                contourCount, color);
}

bool CoverageFiller::draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport,
                          const SDL_Rect& clip, const Point* points, const int* counts, int contourCount,
                          Rgba8 color) {
    const int clipW = viewport.w, clipH = viewport.h;
    int total = 0;
    for (int k = 0; k < contourCount; ++k)
        total += counts[k];
    for (int i = 0; i < total; ++i)
        if (!(std::fabs(points[i].x) < COORD_LIMIT && std::fabs(points[i].y) < COORD_LIMIT)) return false;
    if (color.a == 0 || clipW <= 0 || clipH <= 0) return true;
    renderer_ = renderer;
    surface_ = surface && surface->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(surface) ? surface : nullptr;
    if (surface_) {
        // The rectangle is the viewport's part of the surface.
        const SDL_Rect whole{0, 0, surface_->w, surface_->h};
        SDL_Rect inside;
        if (!SDL_IntersectRect(&viewport, &whole, &inside) || inside.x != viewport.x ||
            inside.y != viewport.y || inside.w != viewport.w || inside.h != viewport.h)
            surface_ = nullptr;
    }
    if (surface_) surfaceColor_ = SDL_MapRGBA(surface_->format, color.r, color.g, color.b, 255);
    originX_ = viewport.x;
    originY_ = viewport.y;
    color_ = color;
    clipW_ = clipW;
    clipH_ = clipH;
    rowFrom_ = std::max(clip.y, 0);
    rowTo_ = std::min(clip.y + clip.h, clipH);
    columnFrom_ = std::max(clip.x, 0);
    columnTo_ = std::min(clip.x + clip.w, clipW);
    if (rowFrom_ >= rowTo_ || columnFrom_ >= columnTo_) return true;
    cells_.clear();
    const Point* contour = points;
    for (int k = 0; k < contourCount; ++k) {
        const int n = counts[k];
        for (int i = 0; i < n; ++i) {
            const Point& a = contour[i];
            const Point& b = contour[(i + 1) % n];
            addEdge(a.x, a.y, b.x, b.y);
        }
        contour += n;
    }
    // What SDL still has queued lies beneath the pixels written here directly.
    if (surface_) SDL_RenderFlush(renderer_);
    sweepRows();
    flush();
    return true;
}

void CoverageFiller::addEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    const double dir = y1 > y0 ? 1 : -1;
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    const double dxdy = (x1 - x0) / (y1 - y0);
    // A row's coverage comes from its own crossings alone, so rows outside the clip are left out whole.
    const int fromRow = static_cast<int>(std::max(std::floor(top), static_cast<double>(rowFrom_)));
    const int toRow = static_cast<int>(std::min(std::ceil(bottom), static_cast<double>(rowTo_)));
    for (int row = fromRow; row < toRow; ++row) {
        const double t0 = std::max(top, static_cast<double>(row));
        const double t1 = std::min(bottom, row + 1.0);
        if (t1 <= t0) continue;
        addRowPiece(row, x0 + (t0 - y0) * dxdy, x0 + (t1 - y0) * dxdy, dir * (t1 - t0));
    }
}

// The piece of an edge inside one pixel row, running from xa to xb and down by dy (negative going up).
void CoverageFiller::addRowPiece(int row, double xa, double xb, double dy) {
    double lo = std::min(xa, xb);
    const double hi = std::max(xa, xb);
    const double width = hi - lo;
    if (width < 1e-9) {
        const double column = std::floor(lo);
        addCell(row, static_cast<int>(std::max(column, -1.0)), dy, dy * (1 - (lo - column)));
        return;
    }
    // Left of the viewport only the height counts: it fills every pixel to its right.
    if (lo < 0) {
        const double end = std::min(hi, 0.0);
        addCell(row, -1, dy * (end - lo) / width, 0);
        if (hi <= 0) return;
        lo = 0;
    }
    for (int column = static_cast<int>(std::floor(lo)); column < clipW_ && column < hi; ++column) {
        const double from = std::max(lo, static_cast<double>(column));
        const double to = std::min(hi, column + 1.0);
        if (to <= from) continue;
        const double share = dy * (to - from) / width;
        addCell(row, column, share, share * (1 - ((from + to) / 2 - column)));
    }
}

void CoverageFiller::addCell(int row, int column, double cover, double area) {
    if (column >= clipW_) return;
    cells_.push_back(Cell{row, column, static_cast<float>(cover), static_cast<float>(area)});
}

void CoverageFiller::sortCells() {
    // Rows are few and known, so cells go to their rows by counting; then each row, holding only the cells
    // of the edges crossing it, is put in order of column.
    const int rows = rowTo_ - rowFrom_;
    rowStart_.assign(static_cast<size_t>(rows) + 1, 0);
    for (const Cell& c : cells_)
        ++rowStart_[static_cast<size_t>(c.y - rowFrom_) + 1];
    for (int r = 0; r < rows; ++r)
        rowStart_[static_cast<size_t>(r) + 1] += rowStart_[static_cast<size_t>(r)];
    sorted_.resize(cells_.size());
    rowFill_.assign(rowStart_.begin(), rowStart_.end() - 1);
    for (const Cell& c : cells_)
        sorted_[static_cast<size_t>(rowFill_[static_cast<size_t>(c.y - rowFrom_)]++)] = c;
    for (int r = 0; r < rows; ++r)
        std::sort(sorted_.begin() + rowStart_[static_cast<size_t>(r)],
                  sorted_.begin() + rowStart_[static_cast<size_t>(r) + 1],
                  [](const Cell& l, const Cell& rr) { return l.x < rr.x; });
    cells_.swap(sorted_);
}

void CoverageFiller::sweepRows() {
    sortCells();
    const size_t n = cells_.size();
    for (size_t i = 0; i < n;) {
        const int y = cells_[i].y;
        double winding = 0;
        while (i < n && cells_[i].y == y) {
            const int x = cells_[i].x;
            double cover = 0, area = 0;
            for (; i < n && cells_[i].y == y && cells_[i].x == x; ++i) {
                cover += cells_[i].cover;
                area += cells_[i].area;
            }
            if (x >= 0) emitPixel(y, x, std::fabs(winding + area));
            winding += cover;
            const int next = i < n && cells_[i].y == y ? cells_[i].x : clipW_;
            if (next > x + 1) emitRun(y, std::max(x + 1, 0), next, std::fabs(winding));
        }
    }
}

void CoverageFiller::emitPixel(int y, int x, double coverage) {
    emitRun(y, x, x + 1, coverage);
}

void CoverageFiller::emitRun(int y, int from, int to, double coverage) {
    from = std::max(from, columnFrom_);
    to = std::min(to, columnTo_);
    if (from >= to || coverage < COVERAGE_EPSILON) return;
    const bool whole = coverage >= 1 - COVERAGE_EPSILON;
    const auto alpha = whole ? color_.a : static_cast<std::uint8_t>(std::lround(coverage * color_.a));
    if (alpha == 0) return;
    // Each pixel of a fill is met once, so on a surface it is written at once.
    if (surface_) {
        writeRun(y, from, to, alpha);
        return;
    }
    std::vector<SDL_FRect>* rects = &solid_;
    if (!whole) {
        rects = &byAlpha_[alpha];
        if (rects->empty()) usedAlphas_.push_back(alpha);
    }
    // Runs of one kind that meet on a row become one rectangle.
    if (!rects->empty()) {
        SDL_FRect& last = rects->back();
        if (last.y == static_cast<float>(y) && last.x + last.w == static_cast<float>(from)) {
            last.w += static_cast<float>(to - from);
            return;
        }
    }
    rects->push_back(
        SDL_FRect{static_cast<float>(from), static_cast<float>(y), static_cast<float>(to - from), 1});
}

namespace {

// dst = src·a + dst·(255 − a), over 255 and rounded, for all four bytes at once in two pairs of lanes;
// the source's fourth byte (alpha or padding) is 255, which blends a target's alpha as SDL does.
void blendRow(std::uint32_t* row, int n, std::uint32_t src, unsigned alpha) {
    const std::uint32_t redBlue = (src & 0x00FF00FFu) * alpha,
                        greenAlpha = ((src >> 8) & 0x00FF00FFu) * alpha;
    const unsigned keep = 255 - alpha;
    int i = 0;
#ifdef __SSE2__
    // The same sums four pixels at a time, in sixteen-bit lanes.
    const __m128i zero = _mm_setzero_si128();
    const __m128i srcTimesAlpha =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(src)), zero),
                        _mm_set1_epi16(static_cast<short>(alpha)));
    const __m128i keepLanes = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i half = _mm_set1_epi16(128);
    auto mix = [&](__m128i d) {
        __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(d, keepLanes), srcTimesAlpha), half);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i lo = mix(_mm_unpacklo_epi8(d, zero)), hi = mix(_mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t d = row[i];
        std::uint32_t rb = redBlue + (d & 0x00FF00FFu) * keep + 0x00800080u;
        std::uint32_t ga = greenAlpha + ((d >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        row[i] = rb | (ga << 8);
    }
}

// The compiler leaves a plain fill of 32-bit pixels one store at a time; the runs inside a figure are most of
// its pixels, so they are written four at a time.
void fillRow(std::uint32_t* row, int n, std::uint32_t src) {
    int i = 0;
#ifdef __SSE2__
    const __m128i four = _mm_set1_epi32(static_cast<int>(src));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), four);
#endif
    for (; i < n; ++i)
        row[i] = src;
}

} // namespace

void CoverageFiller::writeRun(int y, int from, int to, std::uint8_t alpha) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                 static_cast<size_t>(originY_ + y) *
                                                     static_cast<size_t>(surface_->pitch)) +
                originX_ + from;
    if (alpha == 255)
        fillRow(row, to - from, surfaceColor_);
    else
        blendRow(row, to - from, surfaceColor_, alpha);
}

void CoverageFiller::flush() {
    if (surface_) return;
    if (!solid_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, color_.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color_.r, color_.g, color_.b, color_.a);
        SDL_RenderFillRectsF(renderer_, solid_.data(), static_cast<int>(solid_.size()));
        solid_.clear();
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (std::uint8_t alpha : usedAlphas_) {
        std::vector<SDL_FRect>& rects = byAlpha_[alpha];
        SDL_SetRenderDrawColor(renderer_, color_.r, color_.g, color_.b, alpha);
        SDL_RenderFillRectsF(renderer_, rects.data(), static_cast<int>(rects.size()));
        rects.clear();
    }
    usedAlphas_.clear();
}

} // namespace pf
