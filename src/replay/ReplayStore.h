#pragma once
#include "replay/ReplayRecord.h"

#include <optional>
#include <string>

struct sqlite3;

// The rounds the profile keeps: the last and the best of each level, as replay files, in a table of their
// own in the profile's database. Each save is one transaction, so a crash keeps either the old pair or
// the new one.
class ReplayStore {
  public:
    enum class Kind { Last, Best };

    // `path` is the profile database; an empty path keeps the rounds in memory.
    explicit ReplayStore(const std::string& path);
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // Keeps `record` as its level's last round, and as its best when it scores above the kept best.
    bool save(const ReplayRecord& record);
    std::optional<ReplayRecord> load(unsigned level, Kind kind) const;
    // How many rounds are kept, over all levels.
    unsigned count() const;

  private:
    bool put(const ReplayRecord& record, const char* kind);
    std::optional<unsigned> keptScore(unsigned level, const char* kind) const;

    sqlite3* db_ = nullptr;
};
