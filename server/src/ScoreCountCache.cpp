/*
 * Answers rank questions from running totals instead of summing a board's counts each time. A
 * Table is built once and then only read; the cache hands it out by shared pointer under a mutex,
 * and only to a caller that names the generation it was kept under.
 */
#include "ScoreCountCache.h"

#include <algorithm>

ScoreCountCache::Table::Table(std::vector<std::pair<std::uint32_t, std::int64_t>> counts)
    : cumulative_(std::move(counts)) {
    std::sort(cumulative_.begin(), cumulative_.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::int64_t sum = 0;
    // Turns counts into running totals: (50, 2), (90, 1), (70, 3) sort and become (90, 1), (70,
    // 4), (50, 6). Then atOrAbove(60) gives 4 and above(70) gives 1.
    for (auto& [score, n] : cumulative_) {
        sum += n;
        n = sum;
    }
}

std::int64_t ScoreCountCache::Table::atOrAbove(std::uint32_t score) const {
    // The last distinct score that is still `score` or higher holds the count of all of them.
    const auto after = std::partition_point(cumulative_.begin(), cumulative_.end(),
                                            [score](const auto& c) { return c.first >= score; });
    return after == cumulative_.begin() ? 0 : std::prev(after)->second;
}

std::int64_t ScoreCountCache::Table::above(std::uint32_t score) const {
    // At the largest score, adding 1 would wrap to 0 and count the whole board.
    return score == UINT32_MAX ? 0 : atOrAbove(score + 1);
}

std::shared_ptr<const ScoreCountCache::Table> ScoreCountCache::find(const BoardKey& key,
                                                                    std::int64_t generation) const {
    std::lock_guard lock(mutex_);
    const auto it = kept_.find({key.board, key.period});
    if (it == kept_.end() || it->second.generation != generation) return nullptr;
    return it->second.table;
}

void ScoreCountCache::keep(const BoardKey& key, std::int64_t generation, std::shared_ptr<const Table> table) {
    std::lock_guard lock(mutex_);
    std::pair<std::string, std::string> k{key.board, key.period};
    const auto it = kept_.find(k);
    if (it != kept_.end()) {
        if (it->second.generation <= generation) it->second = {generation, std::move(table)};
        return;
    }
    // Only a new key can grow the map, so a full cache is emptied here. Tables already handed out
    // live on through their shared pointers.
    if (kept_.size() >= capacity_) kept_.clear();
    kept_.emplace(std::move(k), Kept{generation, std::move(table)});
}
