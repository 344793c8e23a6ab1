#include "platform/sdl/SpanFiller.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pf {

namespace {

// Beyond this many pixels from the origin a vertex is left to SDL: the edge arithmetic stays well inside 64
// bits.
constexpr float COORD_LIMIT = 1 << 22;
// Guards the floor of an interpolated alpha against a value a rounding error below a whole number.
constexpr double ALPHA_EPSILON = 1e-7;

std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
    std::int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t n, std::int64_t d) {
    return -floorDiv(-n, d);
}

// First pixel column whose centre is at or right of the edge a→b (a.y < b.y) on the row whose centre is
// y2 / 2: ceil(x(yc) - 1/2), in whole numbers so a centre exactly on the edge is decided the same way for
// both triangles sharing it.
template <class C> std::int64_t firstColumn(const C& a, const C& b, std::int64_t y2) {
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    return ceilDiv(2 * a.x * dy + (y2 - 2 * a.y) * dx - dy, 2 * dy);
}

bool sameRgb(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool inRange(const Vertex& v) {
    return std::fabs(v.x) < COORD_LIMIT && std::fabs(v.y) < COORD_LIMIT;
}

} // namespace

bool SpanFiller::supports(SDL_BlendMode mode) {
    return mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD;
}

void SpanFiller::draw(SDL_Renderer* renderer, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, SDL_BlendMode mode, int clipW, int clipH) {
    renderer_ = renderer;
    vertices_ = vertices;
    vertexCount_ = vertexCount;
    indices_ = indices;
    mode_ = mode;
    clipW_ = clipW;
    clipH_ = clipH;
    runOpen_ = false;
    fallbackFrom_ = -1;
    if (rowStamp_.size() < static_cast<size_t>(std::max(clipH, 0))) {
        rowStamp_.resize(clipH, 0);
        rowLast_.resize(clipH, 0);
    }
    SDL_SetRenderDrawBlendMode(renderer_, mode_);
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            continue;
        const Vertex &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
        if (!takes(a, b, c)) {
            flushRun();
            if (fallbackFrom_ < 0) fallbackFrom_ = i;
            continue;
        }
        flushFallback(i);
        // Blending one colour over and over gives the same result in any order, but only for one colour
        // (and, without blending, only for one alpha as well).
        const bool sameRun = runOpen_ && a.r == runR_ && a.g == runG_ && a.b == runB_ &&
                             (mode_ != SDL_BLENDMODE_NONE || a.a == runA_);
        if (!sameRun) {
            flushRun();
            runOpen_ = true;
            runR_ = a.r;
            runG_ = a.g;
            runB_ = a.b;
            runA_ = a.a;
        }
        rasterise(a, b, c);
    }
    flushRun();
    flushFallback(indexCount - indexCount % 3);
}

bool SpanFiller::takes(const Vertex& a, const Vertex& b, const Vertex& c) const {
    if (!sameRgb(a, b) || !sameRgb(a, c)) return false;
    if (mode_ == SDL_BLENDMODE_NONE && (a.a != b.a || a.a != c.a)) return false;
    return inRange(a) && inRange(b) && inRange(c);
}

void SpanFiller::rasterise(const Vertex& a, const Vertex& b, const Vertex& c) {
    // SDL's software renderer drops the fraction of each vertex before filling.
    Corner p[3] = {{static_cast<std::int64_t>(a.x), static_cast<std::int64_t>(a.y)},
                   {static_cast<std::int64_t>(b.x), static_cast<std::int64_t>(b.y)},
                   {static_cast<std::int64_t>(c.x), static_cast<std::int64_t>(c.y)}};
    const std::int64_t area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0) return;
    flat_ = a.a == b.a && a.a == c.a;
    flatAlpha_ = a.a;
    if (!flat_) {
        // Barycentric weights of b and c as linear functions of the point, so alpha is a plane.
        const double inv = 1.0 / static_cast<double>(area);
        const double w1x = (p[2].y - p[0].y) * inv, w1y = -(p[2].x - p[0].x) * inv;
        const double w2x = -(p[1].y - p[0].y) * inv, w2y = (p[1].x - p[0].x) * inv;
        const double da1 = b.a - a.a, da2 = c.a - a.a;
        alphaDx_ = w1x * da1 + w2x * da2;
        alphaDy_ = w1y * da1 + w2y * da2;
        alpha0_ = a.a - alphaDx_ * p[0].x - alphaDy_ * p[0].y;
    }
    std::sort(p, p + 3, [](const Corner& l, const Corner& r) { return l.y < r.y; });
    // Seen down the screen, the long edge p0→p2 is on the right when p1 lies to its left.
    const std::int64_t side = (p[2].x - p[0].x) * (p[1].y - p[0].y) - (p[2].y - p[0].y) * (p[1].x - p[0].x);
    const bool longOnRight = side > 0;
    // Whole-pixel vertices never put a row centre on a vertex's height, so rows run from the top vertex's
    // row to the one above the bottom vertex.
    const std::int64_t yFrom = std::max<std::int64_t>(p[0].y, 0),
                       yTo = std::min<std::int64_t>(p[2].y, clipH_);
    for (std::int64_t y = yFrom; y < yTo; ++y) {
        const std::int64_t y2 = 2 * y + 1;
        const std::int64_t longX = firstColumn(p[0], p[2], y2);
        const std::int64_t shortX =
            y2 < 2 * p[1].y ? firstColumn(p[0], p[1], y2) : firstColumn(p[1], p[2], y2);
        std::int64_t left = longOnRight ? shortX : longX, right = longOnRight ? longX : shortX;
        left = std::max<std::int64_t>(left, 0);
        right = std::min<std::int64_t>(right, clipW_);
        if (left < right) addRow(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right));
    }
}

void SpanFiller::addRow(int y, int left, int right) {
    if (flat_) {
        addSpan(y, left, right, flatAlpha_);
        return;
    }
    // Neighbouring pixels of one alpha share a rectangle.
    const double yc = y + 0.5;
    const double rowBase = alphaDy_ * yc + alpha0_;
    int runFrom = left;
    int runAlpha = -1;
    for (int x = left; x < right; ++x) {
        const double value = alphaDx_ * (x + 0.5) + rowBase;
        const int alpha = std::clamp(static_cast<int>(std::floor(value + ALPHA_EPSILON)), 0, 255);
        if (alpha != runAlpha) {
            if (runAlpha >= 0) addSpan(y, runFrom, x, static_cast<std::uint8_t>(runAlpha));
            runFrom = x;
            runAlpha = alpha;
        }
    }
    if (runAlpha >= 0) addSpan(y, runFrom, right, static_cast<std::uint8_t>(runAlpha));
}

void SpanFiller::addSpan(int y, int left, int right, std::uint8_t alpha) {
    // Blending or adding nothing changes nothing; only a plain copy writes a clear pixel.
    if (alpha == 0 && mode_ != SDL_BLENDMODE_NONE) return;
    if (rowStamp_[y] == runStamp_) {
        Span& last = spans_[rowLast_[y]];
        if (last.alpha == alpha) {
            // Joining spans end to end covers each pixel as often as before; without blending, overlaps
            // may join too.
            const bool joins = mode_ == SDL_BLENDMODE_NONE ? left <= last.right && right >= last.left
                                                           : left == last.right || right == last.left;
            if (joins) {
                last.left = std::min(last.left, left);
                last.right = std::max(last.right, right);
                return;
            }
        }
    }
    if (spans_.empty()) minY_ = maxY_ = y;
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
    rowStamp_[y] = runStamp_;
    rowLast_[y] = static_cast<int>(spans_.size());
    spans_.push_back(Span{y, left, right, alpha});
}

void SpanFiller::sortByRow() {
    // A counting sort by row, then a sort by column within each row.
    rowStart_.assign(static_cast<size_t>(maxY_ - minY_) + 2, 0);
    for (const Span& s : spans_)
        ++rowStart_[s.y - minY_ + 1];
    for (size_t i = 1; i < rowStart_.size(); ++i)
        rowStart_[i] += rowStart_[i - 1];
    sorted_.resize(spans_.size());
    for (const Span& s : spans_)
        sorted_[rowStart_[s.y - minY_]++] = s;
    // Rows along a polygon's outline hold a few spans; rows across the middle of a large fan hold one per
    // triangle.
    const auto byLeft = [](const Span& l, const Span& r) { return l.left < r.left; };
    for (size_t from = 0; from < sorted_.size();) {
        size_t to = from + 1;
        while (to < sorted_.size() && sorted_[to].y == sorted_[from].y)
            ++to;
        if (to - from > 1) std::sort(sorted_.begin() + from, sorted_.begin() + to, byLeft);
        from = to;
    }
}

void SpanFiller::addRect(const Span& s) {
    std::vector<SDL_FRect>& rects = byAlpha_[s.alpha];
    if (rects.empty()) usedAlphas_.push_back(s.alpha);
    rects.push_back(SDL_FRect{static_cast<float>(s.left), static_cast<float>(s.y),
                              static_cast<float>(s.right - s.left), 1.0f});
}

void SpanFiller::flushRun() {
    runOpen_ = false;
    if (spans_.empty()) return;
    if (++runStamp_ == 0) {
        std::fill(rowStamp_.begin(), rowStamp_.end(), 0);
        runStamp_ = 1;
    }
    sortByRow();
    Span current = sorted_[0];
    for (size_t i = 1; i < sorted_.size(); ++i) {
        const Span& s = sorted_[i];
        // Overlapping spans stay apart when blending, so a pixel covered twice is blended twice, as SDL does.
        const bool joins =
            s.y == current.y && s.alpha == current.alpha &&
            (s.left == current.right || (mode_ == SDL_BLENDMODE_NONE && s.left <= current.right));
        if (joins) {
            current.right = std::max(current.right, s.right);
        } else {
            addRect(current);
            current = s;
        }
    }
    addRect(current);
    spans_.clear();
    for (std::uint8_t alpha : usedAlphas_) {
        std::vector<SDL_FRect>& rects = byAlpha_[alpha];
        SDL_SetRenderDrawColor(renderer_, runR_, runG_, runB_, alpha);
        SDL_RenderFillRectsF(renderer_, rects.data(), static_cast<int>(rects.size()));
        rects.clear();
    }
    usedAlphas_.clear();
}

void SpanFiller::flushFallback(int upTo) {
    if (fallbackFrom_ < 0) return;
    SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(vertices_), vertexCount_,
                       indices_ + fallbackFrom_, upTo - fallbackFrom_);
    fallbackFrom_ = -1;
}

} // namespace pf
