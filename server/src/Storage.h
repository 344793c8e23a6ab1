#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct PlayerRow {
    std::string id;
    std::vector<std::uint8_t> secretHash;
    std::string name;
    // Tells equal names apart on the boards ("Ann#4821"); 0 while the player has no name.
    int tag = 0;
};

// One board and the period of one window on it: the board is "level:3" or "daily:2027-01-03", the period
// "all", "2027-W01" or "2027-01-03".
struct BoardKey {
    std::string board;
    std::string period;
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string player;
    std::string name;
    int tag = 0;
    std::uint32_t score = 0;
    std::string round;
    std::int64_t atMs = 0;
};

// An accepted round, as stored.
struct RoundRow {
    std::string id;
    std::string player;
    std::string ticketNonce;
    std::uint32_t level = 0;
    std::string daily;
    std::uint64_t seed = 0;
    std::uint32_t score = 0;
    std::uint32_t frames = 0;
    std::int64_t atMs = 0;
    std::vector<std::uint8_t> record;
    // The boards and periods the round counts on.
    std::vector<BoardKey> boards;
};

enum class StoreOutcome {
    Stored,
    // The same record was stored before, for this player: the earlier answer stands.
    AlreadyStored,
    // The ticket was used for another record.
    TicketUsed,
    // The same record was stored for another player.
    RoundTaken,
};

// The storage went away (a database restart, a full disk): the request is answered 503 and nothing of it
// was acknowledged.
class StorageUnavailable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Everything the server keeps. Every write is committed before the call returns; calls may come from
// any thread.
class Storage {
  public:
    virtual ~Storage() = default;

    virtual void createPlayer(const PlayerRow& player) = 0;
    virtual std::optional<PlayerRow> playerBySecretHash(const std::vector<std::uint8_t>& hash) = 0;
    // Gives the player `name` with a tag no other player of that name has; the tag, or 0 when none is free.
    virtual int setName(const std::string& player, const std::string& name) = 0;

    // Stores an accepted round and its place on every board, in one transaction.
    virtual StoreOutcome storeRound(const RoundRow& round) = 0;
    // The stored round of this record, by its id (the record's hash).
    virtual std::optional<RoundRow> roundById(const std::string& id, bool withRecord) = 0;
    virtual bool ticketUsed(const std::string& nonce) = 0;

    virtual std::vector<BoardEntry> top(const BoardKey& key, int limit) = 0;
    // How often the board has changed: the same number means the same rows, in every process that shares
    // the database (it is kept in the database and bumped in the transaction of every change).
    virtual std::int64_t generation(const BoardKey& key) = 0;
    // The player's row with up to `each` rows above and below it, in rank order; nothing when the player
    // has no entry.
    virtual std::optional<std::int64_t> around(const BoardKey& key, const std::string& player, int each,
                                               std::vector<BoardEntry>& rows) = 0;
    // The rank the player's best holds, or nothing when the player has no entry.
    virtual std::optional<std::int64_t> rankOfPlayer(const BoardKey& key, const std::string& player) = 0;
    // The rank a new score would take (after every equal score already there).
    virtual std::int64_t rankOfScore(const BoardKey& key, std::uint32_t score) = 0;

    // Records an unlock; false when it was recorded before (the first time stands).
    virtual bool unlockAchievement(const std::string& player, const std::string& achievement,
                                   std::int64_t atMs) = 0;
    virtual std::vector<std::pair<std::string, std::int64_t>> achievements(const std::string& player) = 0;

    // True when a read waits on another process (a database server): such reads are better made on
    // threads of their own than on the threads that read requests.
    virtual bool readsWait() const { return false; }

    // A cheap round trip to the database, for the health answer.
    virtual bool healthy() = 0;
};
