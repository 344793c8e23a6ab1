#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace pf {

// What the online services keep in the profile's database, through a connection of their own: the
// anonymous player of each server, the tickets taken ahead for coming rounds, and the outbox of requests
// still owed to it (round records, achievement unlocks), in the order they were made. A row is written before
// anything is sent and deleted only once the server has answered it for good, so a kill at any moment loses
// none.
class OnlineStore {
  public:
    struct Player {
        std::string id;
        std::string secret;
    };
    struct Outgoing {
        std::int64_t seq = 0;
        std::string method;
        std::string path; // from the server's root, "/v1/…"
        std::string contentType;
        std::string body;
        // What the debug output calls it ("round", "achievement").
        std::string kind;
    };

    // `databasePath` is the profile's file; empty keeps everything in memory for this run.
    struct Ticket {
        unsigned level = 0;
        std::uint64_t seed = 0;
        std::string token;
        std::int64_t receivedMs = 0; // wall clock, ms since 1970
    };

    explicit OnlineStore(const std::string& databasePath);
    ~OnlineStore();
    OnlineStore(const OnlineStore&) = delete;
    OnlineStore& operator=(const OnlineStore&) = delete;

    std::optional<Player> player(const std::string& server) const;
    bool savePlayer(const std::string& server, const Player& player);
    // Deletes the player and its secret so that no copy stays in the database's files; false when the
    // secret may still be in the file's log (another connection was reading).
    bool forgetPlayer(const std::string& server);

    bool saveTicket(const std::string& server, const Ticket& ticket);
    // Removes and returns the oldest ticket of `level` received at `receivedAfterMs` or later; older
    // ones of the level are deleted on the way.
    std::optional<Ticket> takeTicket(const std::string& server, unsigned level, std::int64_t receivedAfterMs);
    std::size_t tickets(const std::string& server, unsigned level, std::int64_t receivedAfterMs) const;

    bool enqueue(const std::string& server, const Outgoing& request);
    std::optional<Outgoing> front(const std::string& server) const;
    void drop(std::int64_t seq);
    std::size_t pending(const std::string& server) const;

    // Sign-out: the tickets and the queued requests of the server's player go with its secret (no other
    // player could send them).
    void forgetPlayersWork(const std::string& server);
    // Achievements the server has taken from `playerId`.
    bool markReported(const std::string& server, const std::string& playerId, const std::string& achievement);
    bool isReported(const std::string& server, const std::string& playerId,
                    const std::string& achievement) const;

  private:
    bool open(const std::string& file);
    sqlite3* db_ = nullptr;
};

} // namespace pf
