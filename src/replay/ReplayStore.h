#pragma once
#include "replay/ReplayRecord.h"

#include <optional>
#include <string>

struct sqlite3;

// The rounds the profile keeps: the last and the best of each level, and the last one watched from the
// online board (so that it can be exported like the others), as replay files, in a table of their own in
// the profile's database. Each save is one transaction, so a crash keeps either the old pair or
// the new one.
class ReplayStore {
  public:
    enum class Kind { Last, Best, Watched };

    // `path` is the profile database; an empty path keeps the rounds in memory.
    explicit ReplayStore(const std::string& path);
    ~ReplayStore();
    ReplayStore(const ReplayStore&) = delete;
    ReplayStore& operator=(const ReplayStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // Keeps `record` as its level's last round, and as its best when it scores above the kept best.
    bool save(const ReplayRecord& record);
    // The same on another connection to the profile's database, inside whatever transaction it has open:
    // the round and the scores it brought commit together.
    static bool saveOn(sqlite3* db, const ReplayRecord& record);
    // Keeps `record`, a round of someone's downloaded from the online board, as its level's watched round
    // on `db`, inside whatever transaction it has open; it is neither the player's last nor best.
    static bool saveWatchedOn(sqlite3* db, const ReplayRecord& record);
    // A kept round that does not read is none: its reason goes to `why` when given, else to stderr.
    std::optional<ReplayRecord> load(unsigned level, Kind kind, std::string* why = nullptr) const;
    // How many rounds are kept, over all levels.
    unsigned count() const;

  private:
    static bool put(sqlite3* db, const ReplayRecord& record, const char* kind);
    static std::optional<unsigned> keptScore(sqlite3* db, unsigned level, const char* kind);

    sqlite3* db_ = nullptr;
};
