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

// How many entries each board holds above each score, kept by the process under the generation the
// database gave for the counts (as the top rows are), so that a rank is a binary search instead of a sum
// over every distinct score above it.
class ScoreCountCache {
  public:
    // A board's distinct scores, highest first, each with the number of entries at or above it.
    class Table {
      public:
        // From (score, entries) pairs in any order.
        explicit Table(std::vector<std::pair<std::uint32_t, std::int64_t>> counts);
        // Entries with a higher score than `score`.
        std::int64_t above(std::uint32_t score) const;
        // Entries with `score` or a higher one.
        std::int64_t atOrAbove(std::uint32_t score) const;

      private:
        std::vector<std::pair<std::uint32_t, std::int64_t>> cumulative_;
    };

    explicit ScoreCountCache(std::size_t boards = DEFAULT_BOARDS) : capacity_(boards) {}

    std::shared_ptr<const Table> find(const BoardKey& key, std::int64_t generation) const;
    // Keeps `table` as the board at `generation`, unless a table of a later generation is kept already.
    void keep(const BoardKey& key, std::int64_t generation, std::shared_ptr<const Table> table);

    static constexpr std::size_t DEFAULT_BOARDS = 512;

  private:
    struct Kept {
        std::int64_t generation = 0;
        std::shared_ptr<const Table> table;
    };
    mutable std::mutex mutex_;
    // The board and the period, as two strings: no two keys can be the same pair by accident.
    std::map<std::pair<std::string, std::string>, Kept> kept_;
    std::size_t capacity_;
};
