#pragma once
#include "ScoreCountCache.h"
#include "Storage.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>
#include <pqxx/transaction_base>

// PostgreSQL through libpqxx, for deployments: several server processes share one database. Connections
// are kept in a small pool; one that breaks (the database restarted) is dropped and the call answered
// StorageUnavailable, and the next call connects afresh, so the server recovers by itself.
class PgStorage : public Storage {
  public:
    explicit PgStorage(std::string connectionString);
    ~PgStorage() override;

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
    bool readsWait() const override { return true; }
    bool healthy() override;

  private:
    // Runs `work` on a pooled connection; a database error that is not the request's own becomes
    // StorageUnavailable and the connection is not given back.
    template <class Result> Result withConnection(const std::function<Result(pqxx::connection&)>& work);
    std::unique_ptr<pqxx::connection> take();
    void give(std::unique_ptr<pqxx::connection> connection);
    void migrate();
    std::vector<BoardEntry> rows(const BoardKey& key, std::int64_t offset, int count);
    // The board's score counts at `generation`, from the cache or read afresh in `w`.
    std::shared_ptr<const ScoreCountCache::Table> countsAt(pqxx::transaction_base& w, const BoardKey& key,
                                                           std::int64_t generation);

    std::string connectionString_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    ScoreCountCache scoreCounts_;
};
