#include "platform/sdl/ChangedArea.h"
#include <cstdio>
#include <cstdlib>

#include "platform/display/Texture.h"
#include "platform/sdl/SameBatch.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {
// SDL cuts coordinates to whole pixels and a feathered rim reaches half a pixel beyond its outline: a box
// this much wider than its vertices holds every pixel a batch touches.
constexpr int MARGIN = 2;
} // namespace

namespace {

// Rectangles are drawn in this many passes at most.
constexpr size_t MOST_AREAS = 6;
// A pass costs about as much as drawing this many pixels more: two rectangles joined into one that is bigger
// than both by less than this are drawn in one pass.
constexpr long PASS_PIXELS = 96 * 96;

long pixels(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

} // namespace

void ChangedArea::add(const SDL_Rect& box) {
    if (box.w > 0 && box.h > 0) areas_.push_back(box);
}

void ChangedArea::join() {
    // Many scattered changes (a screen full of small moving things) are simply drawn in one pass.
    if (areas_.size() > 4 * MOST_AREAS) {
        for (size_t a = 1; a < areas_.size(); ++a)
            areas_[0] = joined(areas_[0], areas_[a]);
        areas_.resize(1);
    }
    for (bool again = true; again && areas_.size() > 1;) {
        again = false;
        size_t bestA = 0, bestB = 0;
        long bestCost = 0;
        bool found = false;
        for (size_t a = 0; a < areas_.size(); ++a)
            for (size_t b = a + 1; b < areas_.size(); ++b) {
                const long cost =
                    pixels(joined(areas_[a], areas_[b])) - pixels(areas_[a]) - pixels(areas_[b]);
                if (!found || cost < bestCost) {
                    found = true;
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        if (found && (bestCost <= PASS_PIXELS || areas_.size() > MOST_AREAS)) {
            areas_[bestA] = joined(areas_[bestA], areas_[bestB]);
            areas_.erase(areas_.begin() + static_cast<long>(bestB));
            again = true;
        }
    }
}

void ChangedArea::wholeScreen() {
    areas_.assign(1, SDL_Rect{0, 0, width_, height_});
}

void ChangedArea::drawWhole(size_t i, bool changed) {
    const SDL_Rect& box = boxes_[i];
    if (box.w <= 0 || box.h <= 0) return;
    if (changed) {
        add(box);
        join();
    }
    // Joining may make a rectangle overlap another or cut into the box again; until none does.
    for (bool again = true; again;) {
        again = false;
        for (size_t a = 0; a < areas_.size(); ++a)
            if (SDL_HasIntersection(&areas_[a], &box) && !contains(areas_[a], box)) {
                areas_[a] = joined(areas_[a], box);
                again = true;
            }
        if (again) join();
    }
}

void ChangedArea::measureBoxes(const RenderList& list, std::vector<SDL_Rect>& boxes) const {
    boxes.clear();
    const SDL_Rect screen{0, 0, width_, height_};
    for (const Batch& b : list.batches()) {
        float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        for (int k = b.firstIndex; k < b.firstIndex + b.indexCount; ++k) {
            const Vertex& v = list.vertices()[static_cast<size_t>(list.indices()[k])];
            if (x1 < x0) {
                x0 = x1 = v.x;
                y0 = y1 = v.y;
            }
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        SDL_Rect box{0, 0, 0, 0};
        // NaN or far beyond the screen: the box is the whole screen.
        if (!(x1 >= x0 && y1 >= y0) || std::fabs(x0) > 1e7f || std::fabs(x1) > 1e7f || std::fabs(y0) > 1e7f ||
            std::fabs(y1) > 1e7f) {
            if (b.indexCount > 0) box = screen;
        } else {
            const int left = static_cast<int>(std::floor(x0)) - MARGIN,
                      top = static_cast<int>(std::floor(y0)) - MARGIN;
            const int right = static_cast<int>(std::ceil(x1)) + MARGIN,
                      bottom = static_cast<int>(std::ceil(y1)) + MARGIN;
            const SDL_Rect raw{left, top, right - left, bottom - top};
            if (!SDL_IntersectRect(&raw, &screen, &box)) box = SDL_Rect{0, 0, 0, 0};
        }
        boxes.push_back(box);
    }
}

void ChangedArea::compare(const RenderList& list, Rgb clearColor, const void* target, int width, int height) {
    const bool comparable = havePrevious_ && target == previousTarget_ && width == width_ &&
                            height == height_ && clearColor == previousClear_;
    width_ = width;
    height_ = height;
    measureBoxes(list, boxes_);
    areas_.clear();
    if (!comparable) {
        wholeScreen();
    } else {
        const size_t now = list.batches().size(), before = previous_.batches().size();
        for (size_t i = 0; i < std::max(now, before); ++i) {
            if (i < now && i < before && sameBatch(list, previous_, previousVersions_, i)) continue;
            if (i < now) add(boxes_[i]);
            if (i < before) add(previousBoxes_[i]);
        }
        join();
    }
    previous_ = list;
    textureVersions(list, previousVersions_);
    previousBoxes_ = boxes_;
    previousClear_ = clearColor;
    previousTarget_ = target;
    havePrevious_ = true;
}

} // namespace pf
