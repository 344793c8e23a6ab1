#pragma once
#include "ScoreCountCache.h"
#include "Storage.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one file in WAL mode with full sync, so a commit is on the disk before the call
// returns. SQLite has one writer at a time: one connection behind a lock writes; reads take connections of
// their own from a small pool, and every connection keeps its prepared statements.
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
    std::int64_t generation(const BoardKey& key) override;
    std::optional<std::int64_t> around(const BoardKey& key, const std::string& player, int each,
                                       std::vector<BoardEntry>& rows) override;
    std::optional<std::int64_t> rankOfPlayer(const BoardKey& key, const std::string& player) override;
    std::int64_t rankOfScore(const BoardKey& key, std::uint32_t score) override;
    bool unlockAchievement(const std::string& player, const std::string& achievement,
                           std::int64_t atMs) override;
    std::vector<std::pair<std::string, std::int64_t>> achievements(const std::string& player) override;
    bool healthy() override;

  private:
    struct Connection;
    class Statement;
    class Reader;
    static constexpr std::size_t MAX_READERS = 16;

    static std::unique_ptr<Connection> open(const std::string& path, bool readOnly);
    std::unique_ptr<Connection> takeReader();
    void giveReader(std::unique_ptr<Connection> connection);
    void exec(const char* sql);
    void migrate();
    std::vector<BoardEntry> rows(Connection& c, const BoardKey& key, std::int64_t offset, int count);
    static void readRows(Statement& s, std::vector<BoardEntry>& out);
    std::optional<std::int64_t> rank(Connection& c, const BoardKey& key, const BoardEntry& best);
    StoreOutcome storeRoundLocked(const RoundRow& round);
    // The board's score counts at `generation`, from the cache or read afresh on `c`.
    std::shared_ptr<const ScoreCountCache::Table> countsAt(Connection& c, const BoardKey& key,
                                                           std::int64_t generation);

    std::string path_;
    // The one writer, behind `mutex_`; readers in WAL mode see every commit and never wait for it.
    std::unique_ptr<Connection> writer_;
    std::mutex mutex_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;
    ScoreCountCache scoreCounts_;
};
