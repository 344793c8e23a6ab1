#pragma once
#include "Storage.h"

#include <vector>

// Puts a best's neighbours in rank order. Each side comes nearest first, from two index ranges: the rows of
// the same score, then those of the next scores.
class BoardNeighbours {
  public:
    static std::vector<BoardEntry> assemble(const BoardEntry& self, std::vector<BoardEntry> before,
                                            const std::vector<BoardEntry>& after);
    // The same from rows of each side in any order, more than `each` of them: keeps the `each` nearest.
    static std::vector<BoardEntry> nearest(const BoardEntry& self, std::vector<BoardEntry> above,
                                           std::vector<BoardEntry> below, int each);
    // The board's order: higher scores first, then the earlier round.
    static bool ranksBefore(const BoardEntry& a, const BoardEntry& b);
};
