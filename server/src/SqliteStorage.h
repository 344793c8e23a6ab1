#pragma once
#include "Storage.h"

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one file in WAL mode with full sync, so a commit is on the disk before the call
// returns. SQLite has one writer at a time; one connection behind a lock serves every thread of the process.
class SqliteStorage : public Storage {
  public:
    // Opens (or makes) the database at `path` and brings its schema up to date; throws StorageUnavailable.
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    void createPlayer(const PlayerRow& player) override;
    std::optional<PlayerRow> playerBySecretHash(const std::vector<std::uint8_t>& hash) override;
    int setName(const std::string& player, const std::string& name) override;
    StoreOutcome storeRound(const RoundRow& round) override;
    std::optional<RoundRow> roundById(const std::string& id, bool withRecord) override;
    bool ticketUsed(const std::string& nonce) override;
    std::vector<BoardEntry> top(const BoardKey& key, int limit) override;
    std::vector<BoardEntry> range(const BoardKey& key, std::int64_t firstRank, int count) override;
    std::optional<std::int64_t> rankOfPlayer(const BoardKey& key, const std::string& player) override;
    std::int64_t rankOfScore(const BoardKey& key, std::uint32_t score) override;
    bool unlockAchievement(const std::string& player, const std::string& achievement, std::int64_t atMs) override;
    std::vector<std::pair<std::string, std::int64_t>> achievements(const std::string& player) override;
    bool healthy() override;

  private:
    class Statement;
    void exec(const char* sql);
    void migrate();
    std::vector<BoardEntry> rows(const BoardKey& key, std::int64_t offset, int count);
    StoreOutcome storeRoundLocked(const RoundRow& round);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};
