/*
 * Keeps the day's challenge, a ticket that lets a round of it be ranked, and the player's rank,
 * all fetched from the server. Regular calls of tick() drive it: the day is asked for first, then,
 * for a signed-in player, the ticket and the rank, each paced by its own Retry. Ticket and rank
 * requests carry the epoch they were asked in, so answers from before a sign-in or sign-out are
 * not taken. Starting a round uses up the ticket, and the round's answer can bring the new rank.
 */
#include "platform/services/OnlineDailyChallenge.h"

#include "platform/services/ServerAnswer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace pf {

namespace {

void debug(const std::string& line) {
    std::fprintf(stderr, "online services: %s\n", line.c_str());
}

} // namespace

// The current wait is used first and doubled afterwards, up to RETRY_MAX_MS. Failing at 5000 with
// a wait of 1000 sets the next try at 6000 and, if the cap allows, a wait of 2000 after that.
void OnlineDailyChallenge::Retry::failed(std::int64_t nowMs) {
    asking = false;
    atMs = nowMs + waitMs;
    waitMs = std::min(waitMs * 2, RETRY_MAX_MS);
}

// Also serves as a plain reset when the day or the player's sign-in changes, so an earlier
// back-off does not delay the next request.
void OnlineDailyChallenge::Retry::succeeded() {
    asking = false;
    atMs = 0;
    waitMs = RETRY_MS;
}

OnlineDailyChallenge::OnlineDailyChallenge(HttpClient& http, std::string server, Authorization authorization,
                                           SignedIn signedIn, NowMs now, PlayTicket play)
    : http_(http), server_(std::move(server)), authorization_(std::move(authorization)),
      signedIn_(std::move(signedIn)), now_(std::move(now)), play_(std::move(play)) {}

std::string OnlineDailyChallenge::utcDate(std::int64_t ms) {
    // Rounds down for times before 1970 as well: -1 ms gives second -1, which is 1969-12-31, where
    // plain division would give 0.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

void OnlineDailyChallenge::tick(std::int64_t now) {
    // Midnight (UTC) has passed (or the clock was set back past the day's start): the challenge, its ticket
    // and its rank are no longer today's.
    if (day_ && (now < dayStartMs_ || now >= dayStartMs_ + DAY_MS)) forgetDay();
    // The ticket and the rank belong to a known day, so nothing else is asked until there is one.
    if (!day_) {
        if (dayRetry_.due(now)) askDay();
        return;
    }
    if (!signedIn_()) return;
    if (!ticketUsable(now) && ticketRetry_.due(now)) askTicket();
    if (!rankKnown_ && rankRetry_.due(now)) askRank();
}

void OnlineDailyChallenge::forgetDay() {
    day_.reset();
    ticket_.reset();
    rank_.reset();
    rankKnown_ = false;
    // Clears any wait, so the tick that drops the old day can go on to ask for the new one.
    dayRetry_.succeeded();
    ++changes_;
}

void OnlineDailyChallenge::signedIn() {
    ++epoch_;
    ticketRetry_.succeeded();
    rankRetry_.succeeded();
}

// The day itself stays: it is fetched without an authorization header and does not depend on the
// player.
void OnlineDailyChallenge::signedOut() {
    ++epoch_;
    ticket_.reset();
    rank_.reset();
    rankKnown_ = false;
    ticketRetry_.succeeded();
    rankRetry_.succeeded();
    ++changes_;
}

// Age is counted from the ticket's arrival on this machine's clock; at exactly TICKET_USABLE_MS it
// is no longer usable. An old ticket stays in place until a new one replaces it.
bool OnlineDailyChallenge::ticketUsable(std::int64_t nowMs) const {
    return ticket_ && nowMs - ticket_->receivedMs < TICKET_USABLE_MS;
}

void OnlineDailyChallenge::askDay() {
    // Set before sending, so that the answer's own clearing of it comes last.
    dayRetry_.asking = true;
    HttpRequest request;
    request.url = server_ + "/v1/daily";
    http_.send(std::move(request), [this](const HttpResponse& r) { dayAnswered(r); });
}

void OnlineDailyChallenge::dayAnswered(const HttpResponse& r) {
    const std::optional<nlohmann::json> body = ServerAnswer::object(r);
    const std::optional<std::string> date = body ? ServerAnswer::text(*body, "date") : std::nullopt;
    // No level of the game is numbered anywhere near this; a larger one is not a level.
    constexpr std::uint64_t NO_LEVEL = 1000;
    // A missing level becomes NO_LEVEL, so the one test below refuses both a missing and an
    // oversized level, and the later cast to unsigned cannot lose anything.
    const std::uint64_t level = body ? ServerAnswer::count(*body, "level").value_or(NO_LEVEL) : NO_LEVEL;
    const std::optional<std::string> seedText = body ? ServerAnswer::text(*body, "seed") : std::nullopt;
    const std::optional<std::uint64_t> seed = seedText ? ServerAnswer::seed(*seedText) : std::nullopt;
    if (!date || !seed || level >= NO_LEVEL) {
        debug("no daily challenge (" + ServerAnswer::describe(r) + "); asking again later");
        dayRetry_.failed(now_());
        return;
    }
    // A server whose clock is still on yesterday (or already on tomorrow) is asked again shortly.
    const std::int64_t now = now_();
    // Handled as a failure with the same growing wait, but without a log line.
    if (*date != utcDate(now)) {
        dayRetry_.failed(now_());
        return;
    }
    dayRetry_.succeeded();
    day_ = Day{*date, static_cast<unsigned>(level), *seed};
    // The start of the UTC day holding `now`; the second remainder keeps it right for negative
    // times. With a day of 86400000 ms, 90000000 gives 86400000 and -1 gives -86400000.
    dayStartMs_ = now - ((now % DAY_MS) + DAY_MS) % DAY_MS;
    ++changes_;
}

void OnlineDailyChallenge::askTicket() {
    ticketRetry_.asking = true;
    HttpRequest request;
    request.method = "POST";
    request.url = server_ + "/v1/tickets";
    request.contentType = "application/json";
    request.body = R"({"daily":true})";
    request.headers.push_back(authorization_());
    http_.send(std::move(request),
               [this, epoch = epoch_](const HttpResponse& r) { ticketAnswered(r, epoch); });
}

void OnlineDailyChallenge::ticketAnswered(const HttpResponse& r, unsigned long epoch) {
    if (epoch != epoch_) {
        ticketRetry_.asking = false;
        return;
    }
    const std::optional<ServerAnswer::TicketAnswer> ticket = ServerAnswer::ticket(r);
    // A ticket of another day or another challenge than the one shown would rank nothing.
    const bool today = ticket && day_ && ticket->daily == day_->date && ticket->level == day_->level &&
                       ticket->seed == day_->seed;
    if (!today) {
        debug("no daily ticket (" + ServerAnswer::describe(r) + "); the next daily round is not ranked");
        ticketRetry_.failed(now_());
        return;
    }
    ticketRetry_.succeeded();
    // Level and seed equal the ticket's own, as just checked. The time is the one ticketUsable()
    // counts from.
    ticket_ = OnlineStore::Ticket{day_->level, day_->seed, ticket->token, now_()};
    ++changes_;
}

void OnlineDailyChallenge::askRank() {
    rankRetry_.asking = true;
    HttpRequest request;
    request.url = server_ + "/v1/boards/daily?around=me";
    request.headers.push_back(authorization_());
    http_.send(std::move(request), [this, epoch = epoch_](const HttpResponse& r) { rankAnswered(r, epoch); });
}

void OnlineDailyChallenge::rankAnswered(const HttpResponse& r, unsigned long epoch) {
    if (epoch != epoch_) {
        rankRetry_.asking = false;
        return;
    }
    const std::optional<nlohmann::json> body = ServerAnswer::object(r);
    // Checked first because [] on a const object requires the key to exist.
    const bool hasRank = body && body->contains("rank");
    if (!hasRank || !((*body)["rank"].is_null() || (*body)["rank"].is_number_unsigned())) {
        debug("no daily rank (" + ServerAnswer::describe(r) + "); asking again later");
        rankRetry_.failed(now_());
        return;
    }
    rankRetry_.succeeded();
    // A null rank is a full answer: the player has no place on the board, and tick() stops asking.
    rankKnown_ = true;
    const nlohmann::json& value = (*body)["rank"];
    rank_ = value.is_null() ? std::nullopt : std::optional<unsigned>(value.get<unsigned>());
    ++changes_;
}

// A rank of 0 counts as none. Clearing rankKnown_ makes tick() ask the board again, while rank_
// keeps its old value until then.
void OnlineDailyChallenge::roundAnswered(const HttpResponse& r) {
    const std::optional<nlohmann::json> body = ServerAnswer::object(r);
    const std::optional<std::uint64_t> rank = body ? ServerAnswer::count(*body, "rank") : std::nullopt;
    if (rank && *rank > 0) {
        rank_ = static_cast<unsigned>(*rank);
        rankKnown_ = true;
    } else {
        // A refusal or an answer without a rank: the board itself says where the player stands.
        rankKnown_ = false;
    }
    ++changes_;
}

// Gives the seed whether or not the round can be ranked, and tells play_ which it is before
// returning. Without a known day play_ is not called at all.
std::optional<std::uint64_t> OnlineDailyChallenge::takeRoundSeed() {
    if (!day_) return std::nullopt;
    if (!ticketUsable(now_())) {
        debug("no daily ticket at hand; this daily round is not ranked");
        play_(std::nullopt);
        return day_->seed;
    }
    play_(ticket_);
    // One ticket serves one round; with it gone, tick() asks for another for the next.
    ticket_.reset();
    ++changes_;
    return day_->seed;
}

} // namespace pf
