#include "KnownPlayers.h"

std::optional<std::string> KnownPlayers::idOf(const std::vector<std::uint8_t>& secretHash) const {
    const std::string key(secretHash.begin(), secretHash.end());
    std::lock_guard lock(mutex_);
    const auto it = ids_.find(key);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

void KnownPlayers::remember(const std::vector<std::uint8_t>& secretHash, const std::string& id) {
    std::lock_guard lock(mutex_);
    // Bounded: when full it starts afresh, and the players who keep reading are looked up again once.
    if (ids_.size() >= capacity_) ids_.clear();
    ids_.emplace(std::string(secretHash.begin(), secretHash.end()), id);
}

std::size_t KnownPlayers::size() const {
    std::lock_guard lock(mutex_);
    return ids_.size();
}
