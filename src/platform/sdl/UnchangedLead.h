#pragma once
#include "platform/display/Color.h"
#include "platform/display/RenderList.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pf {

// The leading part of a frame that stays the same from frame to frame (the background picture, the pale disc
// behind the figure) kept as finished pixels: once the same leading batches have come for a few frames, the
// screen is read back after them into a streaming texture, and later frames start with one plain copy of it
// instead of drawing them again. Software renderer only, where drawing costs CPU time per pixel.
class UnchangedLead {
  public:
    // What to do with this frame: start from the kept pixels of its first `fromKept` batches, and keep the
    // screen's pixels after batch `keepAfter` (0: neither).
    struct Plan {
        int fromKept = 0;
        int keepAfter = 0;
    };

    explicit UnchangedLead(SDL_Renderer* renderer);
    ~UnchangedLead();
    UnchangedLead(const UnchangedLead&) = delete;
    UnchangedLead& operator=(const UnchangedLead&) = delete;

    // Compares the list with the one before (remembering it for the next frame). Not `eligible` (another
    // target, a scaled or partial viewport), the frame is drawn in full and nothing is kept.
    Plan plan(const RenderList& list, Rgb clearColor, bool eligible);
    // Copies the kept pixels onto the screen, inside `area` only.
    void drawKept(const SDL_Rect& area);
    // Keeps the screen's pixels as those of the first `batches` batches.
    void keep(int batches, int width, int height, Uint32 format);
    // The renderer lost its textures.
    void abandon();
    int keptBatches() const { return keptBatches_; }

  private:
    int sameLeadingBatches(const RenderList& list) const;
    void remember(const RenderList& list, Rgb clearColor);

    SDL_Renderer* renderer_;
    SDL_Texture* kept_ = nullptr;
    int keptBatches_ = 0;
    int keptW_ = 0, keptH_ = 0;
    RenderList previous_;
    std::vector<std::uint64_t> previousVersions_;
    Rgb previousClear_ = 0;
    bool havePrevious_ = false;
    int lastSame_ = -1;
    int steadyFrames_ = 0;
};

} // namespace pf
