#pragma once
#include "platform/display/Color.h"
#include "platform/display/RenderList.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace pf {

// The parts of the screen a frame has to draw when the screen still shows the frame before: the boxes of the
// batches that differ from the batch in the same place of that frame, where they were and where they are now.
// A pixel outside all of them meets the same drawings in the same order as before, so it already holds its
// value. Boxes close together are joined into one rectangle, and only a few rectangles are kept (each costs a
// pass over the list). Software renderer only, where every pixel drawn costs CPU time.
class ChangedArea {
  public:
    // Compares the list with the one drawn before on `target` (the surface drawn on, width × height pixels)
    // and remembers it; the rectangles to draw follow in areas(). The whole screen when there is nothing to
    // compare with (the first frame, another target or size, another clear colour, after forget()); none when
    // nothing changed.
    void compare(const RenderList& list, Rgb clearColor, const void* target, int width, int height);
    const std::vector<SDL_Rect>& areas() const { return areas_; }
    // Draws the whole screen this time.
    void wholeScreen();
    // Batch `i` has to be drawn whole wherever it is drawn at all (SDL samples a stretched picture cut by a
    // clip at other places than a whole one), and in full if it may look other than before: its box joins
    // the rectangles it overlaps, or becomes one of its own when `changed`.
    void drawWhole(size_t i, bool changed);
    // The pixels on screen are not those of the last frame compared (drawn elsewhere or in part).
    void forget() { havePrevious_ = false; }
    // Where each batch of the list compared last draws, in whole pixels of the screen (empty: nowhere).
    const std::vector<SDL_Rect>& boxes() const { return boxes_; }

  private:
    void measureBoxes(const RenderList& list, std::vector<SDL_Rect>& boxes) const;
    void add(const SDL_Rect& box);
    // Joins rectangles whose union costs little more than they do apart, then the cheapest pairs until few
    // are left.
    void join();

    RenderList previous_;
    std::vector<std::uint64_t> previousVersions_;
    std::vector<SDL_Rect> boxes_, previousBoxes_, areas_;
    Rgb previousClear_ = 0;
    const void* previousTarget_ = nullptr;
    int width_ = 0, height_ = 0;
    bool havePrevious_ = false;
};

} // namespace pf
