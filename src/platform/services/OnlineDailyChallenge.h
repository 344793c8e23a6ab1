#pragma once
#include "platform/net/HttpClient.h"
#include "platform/services/DailyChallenge.h"
#include "platform/services/OnlineStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pf {

// Today's challenge of a brimvex-server: the day's level and seed (GET /v1/daily, asked again when the
// UTC day turns, also in the middle of a run), one daily ticket kept ahead for the signed-in player, and
// the player's rank on the daily board (GET /v1/boards/daily?around=me, then the rank each daily round's
// answer carries). A failed request is tried again later, twice as long each time up to RETRY_MAX_MS.
class OnlineDailyChallenge : public DailyChallenge {
  public:
    static constexpr std::int64_t RETRY_MS = 5000;
    static constexpr std::int64_t RETRY_MAX_MS = 5 * 60 * 1000;
    // A ticket lives an hour on the server; one older than this is not used for a new round.
    static constexpr std::int64_t TICKET_USABLE_MS = 50 * 60 * 1000;
    // Unix time has no leap seconds: every UTC day is this long.
    static constexpr std::int64_t DAY_MS = 24 * 60 * 60 * 1000;
    using Authorization = std::function<std::string()>;
    using SignedIn = std::function<bool()>;
    using NowMs = std::function<std::int64_t()>;
    // Hands the services the ticket of the daily round about to start, whose record they then send
    // (none: the round is not ranked).
    using PlayTicket = std::function<void(const std::optional<OnlineStore::Ticket>&)>;

    // `signedIn` is asked every frame, `authorization` (which builds the header) only for a request.
    OnlineDailyChallenge(HttpClient& http, std::string server, Authorization authorization, SignedIn signedIn,
                         NowMs now, PlayTicket play);

    std::optional<Day> today() const override { return day_; }
    std::optional<unsigned> rank() const override { return rank_; }
    std::optional<std::uint64_t> takeRoundSeed() override;
    unsigned long changeCount() const override { return changes_; }

    // Sends what is due; the services call it on every pump, with the clock.
    void tick(std::int64_t nowMs);
    // The player signed in (a ticket and the rank are asked for) or out (both are forgotten).
    void signedIn();
    void signedOut();
    // The server's answer to a daily round's record: its rank on the daily board.
    void roundAnswered(const HttpResponse& response);
    bool hasTicket() const { return ticket_.has_value(); }

    // The UTC date of a wall-clock time, as the server writes it ("2027-01-03").
    static std::string utcDate(std::int64_t ms);

  private:
    struct Retry {
        std::int64_t atMs = 0;
        std::int64_t waitMs = RETRY_MS;
        bool asking = false;
        void failed(std::int64_t nowMs);
        void succeeded();
        bool due(std::int64_t nowMs) const { return !asking && nowMs >= atMs; }
    };

    void askDay();
    void dayAnswered(const HttpResponse& response);
    void askTicket();
    void ticketAnswered(const HttpResponse& response, unsigned long epoch);
    void askRank();
    void rankAnswered(const HttpResponse& response, unsigned long epoch);
    void forgetDay();
    bool ticketUsable(std::int64_t nowMs) const;

    HttpClient& http_;
    std::string server_;
    Authorization authorization_;
    SignedIn signedIn_;
    NowMs now_;
    PlayTicket play_;
    std::optional<Day> day_;
    // The UTC day of day_, in wall-clock ms: [start, start + DAY_MS).
    std::int64_t dayStartMs_ = 0;
    std::optional<OnlineStore::Ticket> ticket_;
    std::optional<unsigned> rank_;
    bool rankKnown_ = false;
    Retry dayRetry_, ticketRetry_, rankRetry_;
    // Moves at every sign-in and sign-out, so an answer to an earlier player's request is let go.
    unsigned long epoch_ = 0;
    unsigned long changes_ = 0;
};

} // namespace pf
