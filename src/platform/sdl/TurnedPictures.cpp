#include "platform/sdl/TurnedPictures.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

// Beyond this many pixels from the origin a quad is left to SDL, as the coverage filler leaves outlines.
constexpr double COORD_LIMIT = 1 << 22;
// Texel coordinates step along a row in 16.16 fixed point: pictures up to this size fit.
constexpr int TEXTURE_LIMIT = 1 << 14;
constexpr int FRACTION_BITS = 16;
// Corners this close to a parallelogram's count as one (the display list's floats).
constexpr double CORNER_TOLERANCE = 1.0 / 64;

// Where each channel sits in a 32-bit pixel; alpha < 0 when the layout has none (read as opaque).
struct Layout {
    int r = 0, g = 0, b = 0, a = -1;
};

int shiftOf(Uint32 mask) {
    int shift = 0;
    while (shift < 32 && !((mask >> shift) & 1u))
        ++shift;
    return shift;
}

bool layoutOf(Uint32 rMask, Uint32 gMask, Uint32 bMask, Uint32 aMask, Layout& out) {
    for (Uint32 m : {rMask, gMask, bMask})
        if (m == 0 || (m >> shiftOf(m)) != 0xFFu) return false;
    if (aMask != 0 && (aMask >> shiftOf(aMask)) != 0xFFu) return false;
    out = Layout{shiftOf(rMask), shiftOf(gMask), shiftOf(bMask), aMask ? shiftOf(aMask) : -1};
    return true;
}

bool layoutOfFormat(Uint32 format, Layout& out) {
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (SDL_ISPIXELFORMAT_FOURCC(format) || !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) ||
        bpp != 32)
        return false;
    return layoutOf(r, g, b, a, out);
}

// x·y/255, rounded, for bytes.
inline unsigned times(unsigned x, unsigned y) {
    const unsigned p = x * y + 128;
    return (p + (p >> 8)) >> 8;
}

// An affine function of a pixel centre: value = dx·x + dy·y + at0.
struct Affine {
    double dx = 0, dy = 0, at0 = 0;
    double at(double x, double y) const { return dx * x + dy * y + at0; }
};

// The corners as affine maps from a pixel centre to the quad's own coordinates s, t (0..1 across it) and to
// texel coordinates.
struct Mapping {
    Affine s, t, u, v;
};

bool mapQuad(const Vertex* c, int texW, int texH, Mapping& m) {
    const double e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y, e2x = c[3].x - c[0].x, e2y = c[3].y - c[0].y;
    const double det = e1x * e2y - e1y * e2x;
    if (std::fabs(det) < 1e-6) return false;
    // s = (d × e2) / det, t = (e1 × d) / det, with d the point less corner 0.
    m.s = Affine{e2y / det, -e2x / det, (-c[0].x * e2y + c[0].y * e2x) / det};
    m.t = Affine{-e1y / det, e1x / det, (c[0].x * e1y - c[0].y * e1x) / det};
    const double du1 = (c[1].u - c[0].u) * texW, du2 = (c[3].u - c[0].u) * texW;
    const double dv1 = (c[1].v - c[0].v) * texH, dv2 = (c[3].v - c[0].v) * texH;
    const double u0 = c[0].u * texW, v0 = c[0].v * texH;
    m.u =
        Affine{du1 * m.s.dx + du2 * m.t.dx, du1 * m.s.dy + du2 * m.t.dy, u0 + du1 * m.s.at0 + du2 * m.t.at0};
    m.v =
        Affine{dv1 * m.s.dx + dv2 * m.t.dx, dv1 * m.s.dy + dv2 * m.t.dy, v0 + dv1 * m.s.at0 + dv2 * m.t.at0};
    // The fourth corner must be where the other three put it, with the texel coordinates they give it.
    const double x2 = c[1].x + c[3].x - c[0].x, y2 = c[1].y + c[3].y - c[0].y;
    const double u2 = (c[1].u + c[3].u - c[0].u) * texW, v2 = (c[1].v + c[3].v - c[0].v) * texH;
    return std::fabs(x2 - c[2].x) < CORNER_TOLERANCE && std::fabs(y2 - c[2].y) < CORNER_TOLERANCE &&
           std::fabs(u2 - c[2].u * texW) < CORNER_TOLERANCE &&
           std::fabs(v2 - c[2].v * texH) < CORNER_TOLERANCE;
}

// Narrows [from, to) of pixel columns to those whose centres give 0 <= f < 1 on row centre y.
void narrow(const Affine& f, double y, double& from, double& to) {
    const double c = f.dy * y + f.at0;
    if (std::fabs(f.dx) < 1e-12) {
        if (!(c >= 0 && c < 1)) to = from;
        return;
    }
    double lo = -c / f.dx, hi = (1 - c) / f.dx;
    if (lo > hi) std::swap(lo, hi);
    // Centres at x + 0.5.
    from = std::max(from, std::ceil(lo - 0.5));
    to = std::min(to, std::ceil(hi - 0.5));
}

struct Row {
    const std::uint8_t* texels;
    int texPitch;
    Layout from, to;
    int uLo, uHi, vLo, vHi;
    unsigned modR, modG, modB, modA;
    bool tinted, blend;
};

void drawRow(const Row& r, std::uint32_t* out, int n, std::int32_t u, std::int32_t v, std::int32_t du,
             std::int32_t dv) {
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int tx = std::clamp(u >> FRACTION_BITS, r.uLo, r.uHi),
                  ty = std::clamp(v >> FRACTION_BITS, r.vLo, r.vHi);
        const std::uint32_t t =
            reinterpret_cast<const std::uint32_t*>(r.texels + static_cast<size_t>(ty) * r.texPitch)[tx];
        unsigned a = r.from.a >= 0 ? (t >> r.from.a) & 0xFFu : 0xFFu;
        if (r.modA != 255) a = times(a, r.modA);
        if (a == 0 && r.blend) continue;
        unsigned red = (t >> r.from.r) & 0xFFu, green = (t >> r.from.g) & 0xFFu,
                 blue = (t >> r.from.b) & 0xFFu;
        if (r.tinted) {
            red = times(red, r.modR);
            green = times(green, r.modG);
            blue = times(blue, r.modB);
        }
        const std::uint32_t d = out[i];
        if (r.blend && a != 255) {
            const unsigned keep = 255 - a;
            red = times(red, a) + times((d >> r.to.r) & 0xFFu, keep);
            green = times(green, a) + times((d >> r.to.g) & 0xFFu, keep);
            blue = times(blue, a) + times((d >> r.to.b) & 0xFFu, keep);
            if (r.to.a >= 0) a = a + times((d >> r.to.a) & 0xFFu, keep);
        }
        std::uint32_t p = red << r.to.r | green << r.to.g | blue << r.to.b;
        if (r.to.a >= 0) p |= a << r.to.a;
        out[i] = p;
    }
}

// src·a + d·(255 − a), over 255 and rounded, for all four bytes at once in two pairs of lanes.
inline std::uint32_t blendOver(std::uint32_t src, std::uint32_t d, unsigned a) {
    const unsigned keep = 255 - a;
    std::uint32_t rb = (src & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * keep + 0x00800080u;
    std::uint32_t ga = ((src >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
}

// A blended row of a picture drawn at full strength with every texel inside it, as a turned ball is: the
// general loop below with nothing left in it that is the same for the whole row.
void blendUnfaded(const Row& r, std::uint32_t* out, int n, std::int32_t u, std::int32_t v, std::int32_t du,
                  std::int32_t dv, std::uint32_t fourth) {
    const std::uint8_t* texels = r.texels;
    const size_t pitch = static_cast<size_t>(r.texPitch);
    const int alphaShift = r.from.a;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const std::uint32_t t =
            *reinterpret_cast<const std::uint32_t*>(texels + static_cast<size_t>(v >> FRACTION_BITS) * pitch +
                                                    static_cast<size_t>(u >> FRACTION_BITS) * 4);
        const unsigned a = (t >> alphaShift) & 0xFFu;
        if (a == 255) {
            out[i] = t | fourth;
            continue;
        }
        if (a == 0) continue;
        const std::uint32_t src = t | fourth, d = out[i];
        out[i] = blendOver(src, d, a);
    }
}

// The common case on a screen that keeps its colours where the picture does: all four bytes blended at once
// in two pairs of lanes, as the coverage filler blends its rows. The source's fourth byte counts as 255, so a
// target's alpha becomes a + alpha·(255 − a) as SDL makes it.
template <bool CLAMPED>
void drawRowSameLayout(const Row& r, std::uint32_t* out, int n, std::int32_t u, std::int32_t v,
                       std::int32_t du, std::int32_t dv) {
    const std::uint32_t fourth = ~(0xFFu << r.to.r | 0xFFu << r.to.g | 0xFFu << r.to.b);
    if constexpr (!CLAMPED)
        if (r.blend && r.modA == 255 && r.from.a >= 0) {
            blendUnfaded(r, out, n, u, v, du, dv, fourth);
            return;
        }
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        int tx = u >> FRACTION_BITS, ty = v >> FRACTION_BITS;
        if constexpr (CLAMPED) {
            tx = std::clamp(tx, r.uLo, r.uHi);
            ty = std::clamp(ty, r.vLo, r.vHi);
        }
        const std::uint32_t t =
            reinterpret_cast<const std::uint32_t*>(r.texels + static_cast<size_t>(ty) * r.texPitch)[tx];
        unsigned a = r.from.a >= 0 ? (t >> r.from.a) & 0xFFu : 0xFFu;
        if (r.modA != 255) a = times(a, r.modA);
        const std::uint32_t src = t | fourth;
        if (a == 255 || !r.blend) {
            out[i] = r.blend ? src : (t & ~fourth) | (r.to.a >= 0 ? a << r.to.a : fourth);
            continue;
        }
        if (a == 0) continue;
        const std::uint32_t d = out[i];
        out[i] = blendOver(src, d, a);
    }
}

// Corners of one colour, within reach of the arithmetic.
bool plainCorners(const Vertex* c) {
    for (int i = 0; i < 4; ++i) {
        if (c[i].r != c[0].r || c[i].g != c[0].g || c[i].b != c[0].b || c[i].a != c[0].a) return false;
        if (!(std::fabs(c[i].x) < COORD_LIMIT && std::fabs(c[i].y) < COORD_LIMIT)) return false;
    }
    return true;
}

// The pixel layouts of the surface and the texture into `row`, and the texture's size; false for those this
// does not draw.
bool readLayouts(SDL_Surface* surface, const SDL_Rect& viewport, SDL_Texture* texture, Row& row, int& texW,
                 int& texH) {
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect inside;
    if (!SDL_IntersectRect(&viewport, &whole, &inside) || !SDL_RectEquals(&inside, &viewport)) return false;
    const SDL_PixelFormat& f = *surface->format;
    Uint32 format = 0;
    int access = 0;
    return layoutOf(f.Rmask, f.Gmask, f.Bmask, f.Amask, row.to) &&
           SDL_QueryTexture(texture, &format, &access, &texW, &texH) == 0 &&
           access == SDL_TEXTUREACCESS_STREAMING && texW > 0 && texH > 0 && texW <= TEXTURE_LIMIT &&
           texH <= TEXTURE_LIMIT && layoutOfFormat(format, row.from);
}

// The corners' bounds on the screen and in the picture.
struct Bounds {
    double minX, maxX, minY, maxY, minU, maxU, minV, maxV;
};

Bounds boundsOf(const Vertex* c) {
    Bounds b{c[0].x, c[0].x, c[0].y, c[0].y, c[0].u, c[0].u, c[0].v, c[0].v};
    for (int i = 1; i < 4; ++i) {
        b.minX = std::min(b.minX, double{c[i].x});
        b.maxX = std::max(b.maxX, double{c[i].x});
        b.minY = std::min(b.minY, double{c[i].y});
        b.maxY = std::max(b.maxY, double{c[i].y});
        b.minU = std::min(b.minU, double{c[i].u});
        b.maxU = std::max(b.maxU, double{c[i].u});
        b.minV = std::min(b.minV, double{c[i].v});
        b.maxV = std::max(b.maxV, double{c[i].v});
    }
    return b;
}

// The rectangle of the viewport a quad may touch: inside the clip and SDL's own clip.
SDL_Rect visitedArea(SDL_Renderer* renderer, const SDL_Rect& viewport, const SDL_Rect& clip) {
    SDL_Rect area{0, 0, viewport.w, viewport.h};
    if (!SDL_IntersectRect(&area, &clip, &area)) return SDL_Rect{0, 0, 0, 0};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect own;
        SDL_RenderGetClipRect(renderer, &own);
        if (!SDL_IntersectRect(&area, &own, &area)) return SDL_Rect{0, 0, 0, 0};
    }
    return area;
}

// Each row of the box (rows [rowFrom, rowTo), columns [columnFrom, columnTo)) drawn where the quad covers it.
void drawRows(const Row& row, const Mapping& m, SDL_Surface* surface, const SDL_Rect& viewport, int rowFrom,
              int rowTo, double columnFrom, double columnTo) {
    const bool sameLayout =
        !row.tinted && row.from.r == row.to.r && row.from.g == row.to.g && row.from.b == row.to.b;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    constexpr double ONE = 1 << FRACTION_BITS;
    const auto du = static_cast<std::int32_t>(std::lround(m.u.dx * ONE));
    const auto dv = static_cast<std::int32_t>(std::lround(m.v.dx * ONE));
    for (int y = rowFrom; y < rowTo; ++y) {
        const double cy = y + 0.5;
        double from = columnFrom, to = columnTo;
        narrow(m.s, cy, from, to);
        narrow(m.t, cy, from, to);
        if (from >= to) continue;
        const int x0 = static_cast<int>(from), n = static_cast<int>(to) - x0;
        const double cx = x0 + 0.5;
        auto* out =
            reinterpret_cast<std::uint32_t*>(pixels + static_cast<size_t>(viewport.y + y) * surface->pitch) +
            viewport.x + x0;
        const auto u = static_cast<std::int32_t>(std::floor(m.u.at(cx, cy) * ONE));
        const auto v = static_cast<std::int32_t>(std::floor(m.v.at(cx, cy) * ONE));
        // The texel coordinates change linearly along the row: when both ends fall inside the picture, so
        // does every pixel between them, and the row needs no clamping.
        const std::int64_t lastU = u + std::int64_t{du} * (n - 1), lastV = v + std::int64_t{dv} * (n - 1);
        const bool inside = std::min<std::int64_t>(u, lastU) >> FRACTION_BITS >= row.uLo &&
                            std::max<std::int64_t>(u, lastU) >> FRACTION_BITS <= row.uHi &&
                            std::min<std::int64_t>(v, lastV) >> FRACTION_BITS >= row.vLo &&
                            std::max<std::int64_t>(v, lastV) >> FRACTION_BITS <= row.vHi;
        if (sameLayout && inside)
            drawRowSameLayout<false>(row, out, n, u, v, du, dv);
        else if (sameLayout)
            drawRowSameLayout<true>(row, out, n, u, v, du, dv);
        else
            drawRow(row, out, n, u, v, du, dv);
    }
}

} // namespace

bool TurnedPictures::draw(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Rect& viewport,
                          const SDL_Rect& clip, SDL_Texture* texture, SDL_BlendMode mode,
                          const Vertex* corners) {
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE) return false;
    Row row{};
    int texW = 0, texH = 0;
    Mapping m;
    if (!plainCorners(corners) || !readLayouts(surface, viewport, texture, row, texW, texH) ||
        !mapQuad(corners, texW, texH, m))
        return false;
    const SDL_Rect area = visitedArea(renderer, viewport, clip);
    const Bounds b = boundsOf(corners);
    const int rowFrom = std::max(area.y, static_cast<int>(std::floor(b.minY)));
    const int rowTo = std::min(area.y + area.h, static_cast<int>(std::ceil(b.maxY)));
    const double columnFrom = std::max(area.x, static_cast<int>(std::floor(b.minX)));
    const double columnTo = std::min(area.x + area.w, static_cast<int>(std::ceil(b.maxX)));
    if (area.w <= 0 || area.h <= 0 || rowFrom >= rowTo || columnFrom >= columnTo) return true;

    void* texels = nullptr;
    if (SDL_LockTexture(texture, nullptr, &texels, &row.texPitch) != 0) return false;
    row.texels = static_cast<const std::uint8_t*>(texels);
    // Texels are read from the picture's own part of the texture only.
    row.uLo = std::clamp(static_cast<int>(std::floor(b.minU * texW + 1e-3)), 0, texW - 1);
    row.uHi = std::clamp(static_cast<int>(std::ceil(b.maxU * texW - 1e-3)) - 1, row.uLo, texW - 1);
    row.vLo = std::clamp(static_cast<int>(std::floor(b.minV * texH + 1e-3)), 0, texH - 1);
    row.vHi = std::clamp(static_cast<int>(std::ceil(b.maxV * texH - 1e-3)) - 1, row.vLo, texH - 1);
    row.modR = corners[0].r;
    row.modG = corners[0].g;
    row.modB = corners[0].b;
    row.modA = corners[0].a;
    row.tinted = row.modR != 255 || row.modG != 255 || row.modB != 255;
    row.blend = mode == SDL_BLENDMODE_BLEND;
    // What SDL still has queued lies beneath.
    SDL_RenderFlush(renderer);
    drawRows(row, m, surface, viewport, rowFrom, rowTo, columnFrom, columnTo);
    SDL_UnlockTexture(texture);
    return true;
}

} // namespace pf
