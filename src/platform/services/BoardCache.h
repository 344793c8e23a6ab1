#pragma once
#include <optional>
#include <string>

struct sqlite3;

namespace pf {

// The last answers of each online board, kept in the profile's database (table `online_board`, one row per
// server, level and window (its `period`), each a column of its own), so that a board opened with no network
// after a restart still shows the rows it last had. A cache only: a write that finds the file busy is skipped
// at once rather than waited for, and a row that no longer reads is simply not shown.
class BoardCache {
  public:
    struct Answers {
        std::string top;
        std::string around; // empty when the player was not signed in
    };

    explicit BoardCache(const std::string& databasePath);
    ~BoardCache();
    BoardCache(const BoardCache&) = delete;
    BoardCache& operator=(const BoardCache&) = delete;

    bool save(const std::string& server, unsigned level, const std::string& window, const Answers& answers);
    std::optional<Answers> load(const std::string& server, unsigned level, const std::string& window) const;

  private:
    sqlite3* db_ = nullptr;
};

} // namespace pf
