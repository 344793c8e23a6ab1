#include "BoardNeighbours.h"

#include <algorithm>

std::vector<BoardEntry> BoardNeighbours::assemble(const BoardEntry& self, std::vector<BoardEntry> before,
                                                  const std::vector<BoardEntry>& after) {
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
