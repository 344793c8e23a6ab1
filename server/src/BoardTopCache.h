#pragma once
#include "Storage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The top rows of each board as JSON text, kept by the process between reads. A board's rows are kept with
// the generation the database gave for them, and handed out only for that generation: any change in any
// process sharing the database bumps it, so kept rows never outlive the board they were read from.
class BoardTopCache {
  public:
    // The rows of one board and period, best first, each one JSON object.
    using Rows = std::vector<std::string>;

    explicit BoardTopCache(std::size_t boards = DEFAULT_BOARDS) : capacity_(boards) {}

    // The rows kept for `key` at exactly `generation`; nothing when they are from another generation.
    std::shared_ptr<const Rows> find(const BoardKey& key, std::int64_t generation) const;
    // Keeps `rows` as the board at `generation`, unless rows of a later generation are kept already.
    void keep(const BoardKey& key, std::int64_t generation, std::shared_ptr<const Rows> rows);
    std::size_t size() const;

    static constexpr std::size_t DEFAULT_BOARDS = 512;

  private:
    struct Kept {
        std::int64_t generation = 0;
        std::shared_ptr<const Rows> rows;
    };
    // The board and the period, as two strings: no two keys can be the same pair by accident.
    using Key = std::pair<std::string, std::string>;

    mutable std::mutex mutex_;
    std::map<Key, Kept> kept_;
    std::size_t capacity_;
};
