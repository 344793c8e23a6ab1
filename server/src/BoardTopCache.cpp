#include "BoardTopCache.h"

std::shared_ptr<const BoardTopCache::Rows> BoardTopCache::find(const BoardKey& key,
                                                               std::int64_t generation) const {
    std::lock_guard lock(mutex_);
    const auto it = kept_.find(Key{key.board, key.period});
    if (it == kept_.end() || it->second.generation != generation) return nullptr;
    return it->second.rows;
}

void BoardTopCache::keep(const BoardKey& key, std::int64_t generation, std::shared_ptr<const Rows> rows) {
    std::lock_guard lock(mutex_);
    Key k{key.board, key.period};
    const auto it = kept_.find(k);
    if (it != kept_.end()) {
        // Two reads that missed at once: the later generation stays.
        if (it->second.generation <= generation) it->second = {generation, std::move(rows)};
        return;
    }
    // Past periods (last week, yesterday) are never read again: when the cache is full it starts afresh
    // rather than keeping the order of use.
    if (kept_.size() >= capacity_) kept_.clear();
    kept_.emplace(std::move(k), Kept{generation, std::move(rows)});
}

std::size_t BoardTopCache::size() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}
