#pragma once
#include "Storage.h"

#include <vector>

// Puts a best's neighbours in rank order. Each side comes nearest first, from two index ranges: the rows of
// the same score, then those of the next scores.
class BoardNeighbours {
  public:
    static std::vector<BoardEntry> assemble(const BoardEntry& self, std::vector<BoardEntry> before,
                                            const std::vector<BoardEntry>& after);
};
