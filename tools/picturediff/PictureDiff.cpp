/*
 * Compares two image files pixel by pixel, leaving out the ignored rectangles, and reports how
 * many pixels were compared, how many differ and the box around the differences. A load failure or
 * a size mismatch returns early with an error text.
 */
#include "PictureDiff.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using Pixels = std::unique_ptr<unsigned char, decltype(&stbi_image_free)>;

// Asking for 4 channels gives both pictures the same RGBA layout whatever the files hold. The
// result is null if loading fails.
Pixels load(const std::string& path, int& w, int& h) {
    int channels = 0;
    return Pixels(stbi_load(path.c_str(), &w, &h, &channels, 4), &stbi_image_free);
}

} // namespace

PictureDiff::Result PictureDiff::compare(const std::string& a, const std::string& b,
                                         const std::vector<Rect>& ignored) {
    Result r;
    int bw = 0, bh = 0;
    Pixels pa = load(a, r.width, r.height);
    Pixels pb = load(b, bw, bh);
    if (!pa || !pb) {
        r.error = "cannot read " + (pa ? b : a);
        return r;
    }
    if (bw != r.width || bh != r.height) {
        r.error = a + " is " + std::to_string(r.width) + "x" + std::to_string(r.height) + ", " + b + " is " +
                  std::to_string(bw) + "x" + std::to_string(bh);
        return r;
    }
    r.readable = true;
    // The box starts inside out, so the first differing pixel sets all four sides.
    int left = r.width, top = r.height, right = -1, bottom = -1;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (std::any_of(ignored.begin(), ignored.end(), [&](const Rect& q) { return q.contains(x, y); }))
                continue;
            ++r.compared;
            const std::size_t at = (static_cast<std::size_t>(y) * r.width + x) * 4;
            // Exact match on all four bytes: a difference in alpha alone counts.
            if (std::memcmp(pa.get() + at, pb.get() + at, 4) == 0) continue;
            ++r.differing;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    // Both edges are inclusive, hence the +1: columns 3 to 5 give width 3.
    if (r.differing > 0) r.bounds = Rect{left, top, right - left + 1, bottom - top + 1};
    return r;
}

bool PictureDiff::parseRect(const std::string& text, Rect& out) {
    char end = 0;
    // The extra %c catches trailing text: "1,2,3,4x" converts five items and is rejected. On
    // failure, out may already be partly overwritten.
    return std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &out.x, &out.y, &out.w, &out.h, &end) == 4 &&
           out.w > 0 && out.h > 0;
}
