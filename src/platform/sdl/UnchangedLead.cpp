#include "platform/sdl/UnchangedLead.h"

#include "platform/sdl/SameBatch.h"

#include <algorithm>

namespace pf {

namespace {
// A lead must come out the same this many frames in a row before it is kept: while things move (the figure
// growing into play) it changes every frame, and keeping it each time would cost more than it saves.
constexpr int STEADY_FRAMES = 3;
} // namespace

UnchangedLead::UnchangedLead(SDL_Renderer* renderer) : renderer_(renderer) {}

UnchangedLead::~UnchangedLead() {
    if (kept_) SDL_DestroyTexture(kept_);
}

int UnchangedLead::sameLeadingBatches(const RenderList& list) const {
    const size_t n = std::min(list.batches().size(), previous_.batches().size());
    size_t same = 0;
    while (same < n && sameBatch(list, previous_, previousVersions_, same))
        ++same;
    return static_cast<int>(same);
}

void UnchangedLead::remember(const RenderList& list, Rgb clearColor) {
    previous_ = list;
    textureVersions(list, previousVersions_);
    previousClear_ = clearColor;
    havePrevious_ = true;
}

UnchangedLead::Plan UnchangedLead::plan(const RenderList& list, Rgb clearColor, bool eligible) {
    Plan p;
    const int same = eligible && havePrevious_ && clearColor == previousClear_ ? sameLeadingBatches(list) : 0;
    remember(list, clearColor);
    if (same < keptBatches_) keptBatches_ = 0;
    steadyFrames_ = same == lastSame_ ? steadyFrames_ + 1 : 0;
    lastSame_ = same;
    p.fromKept = keptBatches_;
    if (same > keptBatches_ && steadyFrames_ >= STEADY_FRAMES) p.keepAfter = same;
    return p;
}

void UnchangedLead::drawKept(const SDL_Rect& area) {
    SDL_RenderCopy(renderer_, kept_, &area, &area);
}

void UnchangedLead::keep(int batches, int width, int height, Uint32 format) {
    if (!kept_ || keptW_ != width || keptH_ != height) {
        if (kept_) SDL_DestroyTexture(kept_);
        kept_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        keptW_ = width;
        keptH_ = height;
        keptBatches_ = 0;
        if (!kept_) return;
        SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(kept_, nullptr, &pixels, &pitch) != 0) return;
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, format, pixels, pitch) == 0;
    SDL_UnlockTexture(kept_);
    keptBatches_ = read ? batches : 0;
}

void UnchangedLead::abandon() {
    // The texture went with the renderer's others.
    kept_ = nullptr;
    keptBatches_ = 0;
    havePrevious_ = false;
}

} // namespace pf
