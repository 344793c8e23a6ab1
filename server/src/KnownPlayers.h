#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Which player a secret's hash belongs to, kept by the process for the reads that need only that (a board
// around the player). A player's id and secret never change and no player is removed, so what is kept
// never goes stale; the hash is a 256-bit hash of a 256-bit random secret, so two players cannot share a
// key.
class KnownPlayers {
  public:
    explicit KnownPlayers(std::size_t capacity = DEFAULT_CAPACITY) : capacity_(capacity) {}

    std::optional<std::string> idOf(const std::vector<std::uint8_t>& secretHash) const;
    void remember(const std::vector<std::uint8_t>& secretHash, const std::string& id);
    std::size_t size() const;

    static constexpr std::size_t DEFAULT_CAPACITY = 100000;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::string> ids_;
    std::size_t capacity_;
};
