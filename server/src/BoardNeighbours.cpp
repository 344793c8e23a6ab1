/*
 * Builds the stretch of a board around one entry, numbering the neighbours outwards from
 * self.rank, which must already be right. nearest() sorts and trims each side, then hands both to
 * assemble(), which relies on their nearest-first order.
 */
#include "BoardNeighbours.h"

#include <algorithm>

std::vector<BoardEntry> BoardNeighbours::assemble(const BoardEntry& self, std::vector<BoardEntry> before,
                                                  const std::vector<BoardEntry>& after) {
    // With self at rank 10 and three rows before, these get 9, 8 and 7; the reversal then puts
    // them in board order.
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i].rank = self.rank - static_cast<std::int64_t>(i) - 1;
    std::reverse(before.begin(), before.end());
    before.push_back(self);
    for (std::size_t i = 0; i < after.size(); ++i) {
        before.push_back(after[i]);
        before.back().rank = self.rank + static_cast<std::int64_t>(i) + 1;
    }
    return before;
}

bool BoardNeighbours::ranksBefore(const BoardEntry& a, const BoardEntry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.atMs != b.atMs) return a.atMs < b.atMs;
    return a.round < b.round;
}

std::vector<BoardEntry> BoardNeighbours::nearest(const BoardEntry& self, std::vector<BoardEntry> above,
                                                 std::vector<BoardEntry> below, int each) {
    // Clamped before the cast, since a negative count would wrap to a huge size.
    const auto kept = static_cast<std::size_t>(std::max(each, 0));
    // Above, the nearest is the last in the board's order; below, the first.
    std::sort(above.begin(), above.end(),
              [](const BoardEntry& a, const BoardEntry& b) { return ranksBefore(b, a); });
    std::sort(below.begin(), below.end(), ranksBefore);
    // Only ever shrinks: resizing a shorter side would add blank entries.
    if (above.size() > kept) above.resize(kept);
    if (below.size() > kept) below.resize(kept);
    return assemble(self, std::move(above), below);
}
