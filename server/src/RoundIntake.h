#pragma once
#include "HttpExchange.h"
#include "RecordRules.h"
#include "ServerContext.h"

#include <optional>

// POST /v1/rounds?ticket=T: takes a round's record, refuses what cannot be an honest round of its
// ticket, has a verification thread play it again, and stores what that replay gives. The same record
// sent again is answered as the first time.
class RoundIntake {
  public:
    explicit RoundIntake(ServerContext& context) : context_(context) {}

    // Answers at once (a refusal, a retried round, a full queue) or later from a verification thread;
    // false when `reply` was not called here and will be called by the job.
    bool submit(const HttpRequest& request, const PlayerRow& player, const HttpReply& reply);

  private:
    struct Job {
        PlayerRow player;
        Ticket ticket;
        ReplayRecord record;
        std::vector<std::uint8_t> bytes;
        std::string id;
    };
    std::optional<HttpResponse> check(const HttpRequest& request, const PlayerRow& player, Job& job);
    HttpResponse verifyAndStore(const Job& job);
    HttpResponse answerFor(const RoundRow& round);
    // The answer when the round's ticket is found used: the round itself if this very record is stored.
    HttpResponse ticketUsedBy(const std::string& roundId, const std::string& playerId);
    std::vector<BoardKey> boardsOf(const Ticket& ticket, std::int64_t atMs) const;
    HttpResponse refuse(unsigned status, const RecordRules::Refusal& refusal);

    ServerContext& context_;
};
