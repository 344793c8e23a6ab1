/*
 * Takes a submitted round from request to stored row in two stages. On the calling thread, check()
 * turns down what can be ruled out without a replay, or answers with a round already stored, and
 * otherwise fills a Job. A pool thread then replays the record and stores what the replay gave.
 * The id comes from the record's hash, so a resend finds its earlier row. Two requests can pass
 * the same lookups at once, so the outcome of storeRound settles which of them holds the round or
 * the ticket.
 */
#include "RoundIntake.h"

#include "ApiAnswer.h"
#include "BoardWindow.h"
#include "Clock.h"
#include "JsonLog.h"
#include "Secrets.h"

#include "replay/ReplayFile.h"

namespace {

constexpr unsigned UNPROCESSABLE = 422;
constexpr int RETRY_SECONDS = 1;

} // namespace

// Counts the reason as it builds the answer, so a refusal made through here shows up in the
// metrics. The two 503 answers in submit() do their own counting, because they also carry a retry
// delay.
HttpResponse RoundIntake::refuse(unsigned status, const RecordRules::Refusal& refusal) {
    context_.metrics.rejection(refusal.reason);
    return ApiAnswer::refuse(status, refusal.reason, refusal.sentence);
}

std::vector<BoardKey> RoundIntake::boardsOf(const Ticket& ticket, std::int64_t atMs) const {
    // A daily round counts on its day's board only: every player had its seed, and could watch the others.
    if (!ticket.daily.empty()) return {{"daily:" + ticket.daily, "all"}};
    std::vector<BoardKey> keys;
    // A round of level 3 gets one key per window kind, all on board "level:3" and differing only
    // in the period that atMs falls in.
    for (BoardWindow::Kind kind : BoardWindow::ALL_KINDS)
        keys.push_back({"level:" + std::to_string(ticket.level), BoardWindow::period(kind, atMs)});
    return keys;
}

HttpResponse RoundIntake::answerFor(const RoundRow& round) {
    // The rank the round's board gives the player's best now, on all time or on the day's challenge.
    const BoardKey key = round.daily.empty() ? BoardKey{"level:" + std::to_string(round.level), "all"}
                                             : BoardKey{"daily:" + round.daily, "all"};
    const std::optional<std::int64_t> rank = context_.storage->rankOfPlayer(key, round.player);
    // A player for whom storage gives no rank is answered with rank 0.
    return ApiAnswer::json(201, {{"id", round.id}, {"score", round.score}, {"rank", rank ? *rank : 0}});
}

std::optional<HttpResponse> RoundIntake::check(const HttpRequest& request, const PlayerRow& player,
                                               Job& job) {
    const ServerSettings& s = context_.settings;
    if (request.body.size() > s.maxRecordBytes)
        return refuse(413, {"too-large", "The record is larger than a round's record can be."});
    const auto ticketText = request.query.find("ticket");
    if (ticketText == request.query.end()) return refuse(400, {"no-ticket", "The round carries no ticket."});
    std::optional<Ticket> ticket = context_.tickets->verify(ticketText->second);
    if (!ticket) return refuse(400, {"bad-ticket", "The ticket is not one this server issued."});
    if (ticket->player != player.id)
        return refuse(403, {"ticket-not-yours", "The ticket was issued to another player."});
    const std::int64_t now = Clock::nowMs();
    job.bytes.assign(request.body.begin(), request.body.end());
    // Hashes the raw bytes, before any decoding, and keeps 32 of the 64 hex digits (128 bits). One
    // changed byte therefore makes a different round.
    job.id = Secrets::contentHash(job.bytes).substr(0, 32);
    // This lookup must come before the tests of the ticket's age and use: a resend carries a
    // ticket that its first sending used up, and that may have expired since, yet it should still
    // get its round back.
    if (std::optional<RoundRow> stored = context_.storage->roundById(job.id, false)) {
        if (stored->player != player.id)
            return refuse(409, {"round-taken", "This very round was submitted by another player."});
        return answerFor(*stored);
    }
    // With the default lifetime of 3600 seconds the limit is 3,600,000 ms; a ticket of exactly
    // that age still passes.
    if (now - ticket->issuedMs > s.ticketLifetimeSeconds * 1000)
        return refuse(410, {"ticket-expired", "The ticket has expired."});
    // Spares a replay when the ticket is already spent. It reserves nothing, so storeRound may
    // still report TicketUsed later.
    if (context_.storage->ticketUsed(ticket->nonce)) return ticketUsedBy(job.id, player.id);
    std::string error;
    if (!ReplayFile::decode(job.bytes, job.record, error))
        return refuse(400, {"bad-record", "The record cannot be read: " + error + "."});
    if (auto refusal = RecordRules::beforeReplay(job.record, *ticket, context_.startStates, s.gameVersion,
                                                 now - ticket->issuedMs, s.durationSlack))
        return refuse(UNPROCESSABLE, *refusal);
    // The job outlives the request, so it takes its own copy of the player. The ticket is moved
    // last, once no check needs it.
    job.player = player;
    job.ticket = std::move(*ticket);
    return std::nullopt;
}

bool RoundIntake::submit(const HttpRequest& request, const PlayerRow& player, const HttpReply& reply) {
    auto job = std::make_shared<Job>();
    if (std::optional<HttpResponse> early = check(request, player, *job)) {
        reply(std::move(*early));
        return true;
    }
    // The closure shares ownership of the job and holds a copy of reply. It leaves out request and
    // player, which are references that may be gone by the time it runs. It does use this, so the
    // intake must outlive queued jobs.
    const bool queued = context_.pool->trySubmit([this, job, reply] {
        HttpResponse response;
        try {
            response = verifyAndStore(*job);
        } catch (const StorageUnavailable& e) {
            JsonLog::error("storage-unavailable", {{"what", e.what()}});
            context_.metrics.rejection("storage-unavailable");
            response = ApiAnswer::refuse(503, "storage-unavailable",
                                         "The server cannot store rounds just now.", RETRY_SECONDS);
        }
        reply(std::move(response));
    });
    // The closure took only a copy of reply, so it can still be called here when the pool turns
    // the job away.
    if (!queued) {
        context_.metrics.rejection("queue-full");
        reply(ApiAnswer::refuse(503, "queue-full", "Too many rounds are waiting to be checked.",
                                RETRY_SECONDS));
    }
    return true;
}

HttpResponse RoundIntake::ticketUsedBy(const std::string& roundId, const std::string& playerId) {
    // The same record sent again at once (a retry through another instance) may have been stored between
    // this request's first look for it and its look at the ticket: then it is that round, not a refusal.
    if (const std::optional<RoundRow> stored = context_.storage->roundById(roundId, false))
        if (stored->player == playerId) return answerFor(*stored);
    return refuse(409, {"ticket-used", "The ticket was used for another round."});
}

HttpResponse RoundIntake::verifyAndStore(const Job& job) {
    std::string error;
    const std::optional<ReplayOutcome> played = context_.verifier->replay(job.bytes, error);
    if (!played) {
        // A failed replay is counted twice on purpose of two counters: here as a verification, and
        // in refuse() under its reason.
        context_.metrics.verification(false);
        return refuse(UNPROCESSABLE,
                      {"replay-failed", "The round could not be played again: " + error + "."});
    }
    if (auto refusal = RecordRules::afterReplay(job.record, *played)) {
        context_.metrics.verification(false);
        return refuse(UNPROCESSABLE, *refusal);
    }
    context_.metrics.verification(true);
    RoundRow row;
    row.id = job.id;
    row.player = job.player.id;
    row.ticketNonce = job.ticket.nonce;
    row.level = job.ticket.level;
    row.daily = job.ticket.daily;
    row.seed = job.ticket.seed;
    // The score is the replay's; the record's own claim was only compared with it.
    row.score = played->score;
    row.frames = played->frames;
    // The time is read once, after the replay, and both the row and its board periods come from
    // it, so the two can't disagree about when the round counts.
    row.atMs = Clock::nowMs();
    row.record = job.bytes;
    row.boards = boardsOf(job.ticket, row.atMs);
    switch (context_.storage->storeRound(row)) {
    case StoreOutcome::Stored:
        JsonLog::info("round-stored", {{"round", row.id}, {"player", row.player}, {"score", row.score}});
        return answerFor(row);
    case StoreOutcome::AlreadyStored:
        // Stored by a request that raced this one: its row is the answer (this one's would give the same).
        if (const std::optional<RoundRow> stored = context_.storage->roundById(row.id, false))
            return answerFor(*stored);
        // The lookup gave no row, so the answer is built from this request's own.
        return answerFor(row);
    case StoreOutcome::TicketUsed:
        return ticketUsedBy(row.id, row.player);
    case StoreOutcome::RoundTaken:
        break;
    }
    return refuse(409, {"round-taken", "This very round was submitted by another player."});
}
