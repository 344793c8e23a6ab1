/*
 * Works through a first-in, first-out queue of pictures, driving the texture work through the
 * three callbacks in Steps. Each step() moves the front entry on until it is done or the budget is
 * spent, and nextRow carries its progress between calls.
 */
#include "platform/sdl/SlicedUploads.h"

#include "platform/display/Texture.h"

#include <algorithm>
#include <chrono>

namespace pf {

void SlicedUploads::add(TextureSource& source) {
    for (const Entry& e : queue_)
        if (e.source == &source) return;
    queue_.push_back({&source});
}

void SlicedUploads::forget(const TextureSource& source) {
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&source](const Entry& e) { return e.source == &source; }),
                 queue_.end());
}

bool SlicedUploads::contains(const TextureSource& source) const {
    return std::any_of(queue_.begin(), queue_.end(),
                       [&source](const Entry& e) { return e.source == &source; });
}

bool SlicedUploads::advance(Entry& e) {
    TextureSource& s = *e.source;
    // Drawn (and so uploaded whole) meanwhile, or its pixels let go again: nothing left to do ahead.
    if (s.uploadedVersion == s.version() || !s.hasPixelsInMemory()) return false;
    // Making the texture takes a turn of its own, so the clock is read before the first band.
    if (e.nextRow < 0) {
        if (!steps_.begin(s)) return false;
        e.nextRow = 0;
        return true;
    }
    // The last band may be shorter: 70 rows go up as 32, 32 and 6.
    const int rows = std::min(BAND_ROWS, s.pixelHeight() - e.nextRow);
    steps_.rows(s, e.nextRow, rows);
    e.nextRow += rows;
    if (e.nextRow < s.pixelHeight()) return true;
    steps_.finish(s);
    return false;
}

void SlicedUploads::step(double budgetMs) {
    if (budgetMs <= 0) return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!queue_.empty()) {
        if (!advance(queue_.front())) queue_.erase(queue_.begin());
        // Checked after the work, so one turn can overrun a small budget but the queue still
        // moves.
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
    }
}

} // namespace pf
