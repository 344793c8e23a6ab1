/*
 * Drives the online side from tick(): answers that have arrived are delivered first, then a due
 * sign-in retry, the outbox, the account and the daily challenge get their turn. Whether player_
 * is set decides what may be sent, and the helper objects fetch the secret through the
 * authorization() callback instead of holding it. A ranked round begins when takeRoundSeed() or
 * the daily challenge puts a ticket into playing_; it ends in roundRecorded(), which queues the
 * record if it belongs to that ticket. Scores and unlocks reach the local services whether or not
 * a player is signed in.
 */
#include "platform/services/OnlineGameServices.h"

#include "platform/display/Tweens.h"
#include "platform/services/ServerAnswer.h"
#include "platform/storage/JsonText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace pf {

namespace {

void debug(const std::string& line) {
    std::fprintf(stderr, "online services: %s\n", line.c_str());
}

// Wall time, not a steady clock: ticket times are stored in the profile and compared again after a
// restart.
std::int64_t wallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The ticket goes into the query as it is only if it is plain; anything else is escaped.
std::string percentEncoded(const std::string& text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, bytes above 127 stay positive; a negative value would index HEX out of
    // range.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits, then the low four: '+' is 0x2B, so 0x2B >> 4 gives 2 and 0x2B &
            // 15 gives 11, written as %2B.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

} // namespace

OnlineGameServices::OnlineGameServices(std::string server, const std::string& databasePath,
                                       std::unique_ptr<HttpClient> http, NowMs now)
    : server_(std::move(server)), local_(databasePath), store_(databasePath),
      now_(now ? std::move(now) : NowMs(wallMs)), http_(std::move(http)) {
    // Checked before the helpers are made, since each of them is given *http_.
    if (!http_) throw std::invalid_argument("online services need a network client");
    player_ = store_.player(server_);
    outbox_ = std::make_unique<OutboxSender>(store_, *http_, server_, [this] { return authorization(); });
    boards_ = std::make_unique<OnlineBoardReader>(
        *http_, server_, [this] { return authorization(); }, OnlineBoardReader::REQUEST_TIMEOUT_MS,
        databasePath);
    outbox_->onAnswered(
        [this](const OnlineStore::Outgoing& row, const HttpResponse& r) { rowAnswered(row, r); });
    auto auth = [this] { return authorization(); };
    auto signedIn = [this] { return player_.has_value(); };
    account_ =
        std::make_unique<OnlinePlayerAccount>(*http_, server_, auth, signedIn, now_, [this] { signOut(); });
    daily_ = std::make_unique<OnlineDailyChallenge>(
        *http_, server_, auth, signedIn, now_,
        [this](const std::optional<OnlineStore::Ticket>& t) { playDaily(t); });
    if (player_) {
        account_->signedIn();
        daily_->signedIn();
    }
    // The achievements screen marks what the server has taken.
    local_.setReportedCheck([this](const std::string& id) { return isReported(id); });
}

OnlineGameServices::~OnlineGameServices() {
    // The repeating call captures this, so it must not outlive the object.
    if (pumping_) Tweens::main().remove(pumpCall_);
}

void OnlineGameServices::init(Service service, std::function<void()> onInitialised) {
    if (!http_->isAvailable())
        debug("no network client in this build; rounds and unlocks wait in the profile");
    // A later init() for another service must not add a second repeating call: it would tick twice
    // as often, and the destructor knows only one id.
    if (!pumping_) {
        pumpCall_ = Tweens::main().delayedCall([this] { tick(); }, PUMP_INTERVAL, 0);
        pumping_ = true;
    }
    // The local screens start with us; the game's callback runs once, when they have.
    local_.init(service, std::move(onInitialised));
}

void OnlineGameServices::signIn() {
    local_.signIn();
    // Nothing is sent while a player is held, a request is under way or the wait after a failure
    // still runs, so repeated calls cannot create several anonymous players.
    if (player_ || askingPlayer_ || now() < nextSignInMs_) return;
    askingPlayer_ = true;
    HttpRequest request;
    request.method = "POST";
    request.url = server_ + "/v1/players";
    request.contentType = "application/json";
    request.body = "{}";
    http_->send(std::move(request), [this](const HttpResponse& r) { playerAnswered(r); });
}

void OnlineGameServices::playerAnswered(const HttpResponse& r) {
    askingPlayer_ = false;
    std::optional<nlohmann::json> body = ServerAnswer::object(r);
    std::optional<std::string> id = body ? ServerAnswer::text(*body, "id") : std::nullopt;
    std::optional<std::string> secret = body ? ServerAnswer::text(*body, "secret") : std::nullopt;
    if (!id || !secret) {
        // Never the body: a half-understood answer may still hold a secret.
        debug("sign-in failed (" + (r.answered() ? "status " + std::to_string(r.status) : r.error) +
              "); trying again later");
        // The waits run 5 s, 10 s, 20 s, 40 s, 80 s, 160 s and then stay at 300 s. tick() makes
        // the next attempt once this time is reached.
        nextSignInMs_ = now() + signInWaitMs_;
        signInWaitMs_ = std::min(signInWaitMs_ * 2, SIGN_IN_RETRY_MAX_MS);
        return;
    }
    OnlineStore::Player player{*id, *secret};
    if (!store_.savePlayer(server_, player))
        debug("the player could not be kept in the profile; signed in for this run");
    // Set before the calls below, because prepareRound() returns early without a player and the
    // callbacks given to the helpers read player_.
    player_ = std::move(player);
    debug("signed in");
    account_->signedIn();
    daily_->signedIn();
    outbox_->wake();
    // A level asked for before the sign-in got no ticket then, but prepareRound() noted it, so the
    // stock can be started now.
    if (wantedLevel_) prepareRound(*wantedLevel_);
}

// Built anew for each request, so it follows a change of player; empty when nobody is signed in.
std::string OnlineGameServices::authorization() const {
    return player_ ? "Authorization: Bearer " + player_->secret : std::string();
}

void OnlineGameServices::submitScore(const std::string& leaderboardId, std::int64_t score) {
    // The server takes its scores from the rounds' records it plays again, never from a claim: the score
    // stays on the local board only.
    local_.submitScore(leaderboardId, score);
}

void OnlineGameServices::unlockAchievement(const std::string& achievementId) {
    local_.unlockAchievement(achievementId);
    if (!player_) return;
    // The id goes into the path unescaped, and rowAnswered() later cuts it out of the path again,
    // so it may hold only characters that need no escaping. An id such as "first win" stops at the
    // space.
    for (char c : achievementId) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            debug("an achievement id that cannot go into an address is kept locally only");
            return;
        }
    }
    OnlineStore::Outgoing unlock;
    unlock.method = "POST";
    unlock.path = "/v1/players/me/achievements/" + achievementId;
    unlock.contentType = "application/json";
    unlock.body = "{}";
    unlock.kind = "achievement";
    if (!store_.enqueue(server_, unlock)) debug("an unlock could not be queued");
    outbox_->wake();
}

void OnlineGameServices::prepareRound(unsigned level) {
    // Noted even when the next line returns, so that a later sign-in or ticket answer can carry on
    // with it. Only one ticket request runs at a time, and asking stops at TICKET_STOCK usable
    // tickets.
    wantedLevel_ = level;
    if (askingTicket_ || !player_ || ticketsFor(level) >= TICKET_STOCK) return;
    askingTicket_ = true;
    HttpRequest request;
    request.method = "POST";
    request.url = server_ + "/v1/tickets";
    request.contentType = "application/json";
    request.body = JsonText::dump(nlohmann::json{{"level", level}});
    request.headers.push_back(authorization());
    // The level is captured because wantedLevel_ may change before the answer comes. If level 3
    // was asked for and 5 is wanted by then, the ticket is stored under 3 and the next request is
    // for 5.
    http_->send(std::move(request), [this, level](const HttpResponse& r) { ticketAnswered(level, r); });
}

void OnlineGameServices::ticketAnswered(unsigned level, const HttpResponse& r) {
    askingTicket_ = false;
    const std::optional<ServerAnswer::TicketAnswer> ticket = ServerAnswer::ticket(r);
    // A ticket for a level other than the one asked for is not stored. A failure ends the chain
    // without a timer; the next prepareRound() asks again.
    if (!ticket || ticket->level != level) {
        debug("no ticket (" + ServerAnswer::describe(r) + "); the next round is not ranked");
        return;
    }
    if (!store_.saveTicket(server_, {level, ticket->seed, ticket->token, now()}))
        debug("a ticket could not be kept");
    // The stock of the level in play fills up one ticket after another.
    if (wantedLevel_) prepareRound(*wantedLevel_);
}

std::optional<std::uint64_t> OnlineGameServices::takeRoundSeed(unsigned level) {
    // The ticket leaves the store here and lives only in playing_ until roundRecorded(), so the
    // same one cannot start a second round.
    playing_ = store_.takeTicket(server_, level, usableSince());
    playingDaily_ = false;
    // The stock is filled up again while this round plays.
    prepareRound(level);
    if (!playing_) debug("no ticket at hand; this round is not ranked");
    return playing_ ? std::optional<std::uint64_t>(playing_->seed) : std::nullopt;
}

void OnlineGameServices::roundRecorded(unsigned level, std::uint64_t seed,
                                       const std::vector<std::uint8_t>& record) {
    // Level and seed must both match. With a ticket for level 4 and seed 77, a record of level 4
    // and seed 78 is not queued, and the ticket is given up.
    if (!playing_ || playing_->level != level || playing_->seed != seed) {
        playing_.reset();
        return; // a round on a local seed: kept locally, not ranked
    }
    // Ticket and daily flag are taken out before anything below can fail, so one ticket sends at
    // most one record.
    const OnlineStore::Ticket ticket = std::move(*playing_);
    playing_.reset();
    const bool daily = playingDaily_;
    playingDaily_ = false;
    if (record.size() > MAX_RECORD_BYTES) {
        debug("a round's record is larger than the server takes (" + std::to_string(record.size()) +
              " bytes); not sent");
        return;
    }
    OnlineStore::Outgoing round = roundRequest(ticket.token, record);
    // Method and path are the same as for an ordinary round; by this kind rowAnswered() knows to
    // pass the answer to the daily challenge.
    if (daily) round.kind = DAILY_ROUND_KIND;
    if (!store_.enqueue(server_, round)) debug("a round could not be queued; it is not ranked");
    outbox_->wake();
}

OnlineStore::Outgoing OnlineGameServices::roundRequest(const std::string& ticket,
                                                       const std::vector<std::uint8_t>& record) {
    OnlineStore::Outgoing round;
    round.method = "POST";
    round.path = "/v1/rounds?ticket=" + percentEncoded(ticket);
    round.contentType = "application/octet-stream";
    round.body.assign(record.begin(), record.end());
    round.kind = "round";
    return round;
}

void OnlineGameServices::tick() {
    // Answers come first, since they may change player_ or the retry time, and the checks below
    // should see that in the same frame.
    http_->pump();
    // One look at the clock a frame, for everything that waits on it.
    const std::int64_t nowMs = now();
    // nextSignInMs_ is 0 until an attempt has failed and again after signOut(), so this repeats a
    // failed sign-in but never starts a first one.
    if (!player_ && !askingPlayer_ && nextSignInMs_ != 0 && nowMs >= nextSignInMs_) signIn();
    outbox_->tick(nowMs);
    account_->tick(nowMs);
    daily_->tick(nowMs);
}

void OnlineGameServices::playDaily(const std::optional<OnlineStore::Ticket>& ticket) {
    // Without a ticket both fields are cleared, so roundRecorded() does not queue that round.
    playing_ = ticket;
    playingDaily_ = ticket.has_value();
}

void OnlineGameServices::rowAnswered(const OnlineStore::Outgoing& row, const HttpResponse& r) {
    if (row.kind == DAILY_ROUND_KIND) daily_->roundAnswered(r);
    static constexpr std::string_view UNLOCK_PATH = "/v1/players/me/achievements/";
    // Only an accepted unlock is marked. From "/v1/players/me/achievements/first-win" the part
    // after the prefix, "first-win", is the id. rfind from position 0 matches the prefix at the
    // start alone.
    if (row.kind == "achievement" && r.succeeded() && player_ && row.path.rfind(UNLOCK_PATH, 0) == 0)
        store_.markReported(server_, player_->id, row.path.substr(UNLOCK_PATH.size()));
}

bool OnlineGameServices::isReported(const std::string& achievementId) const {
    return player_ && store_.isReported(server_, player_->id, achievementId);
}

void OnlineGameServices::signOut() {
    if (!player_) return;
    const std::size_t dropped = store_.pending(server_);
    store_.forgetPlayersWork(server_);
    if (!store_.forgetPlayer(server_))
        debug("the secret is deleted, but the profile's log could not be emptied yet");
    player_.reset();
    // A round still running was started on this player's ticket; its record must not go out under
    // the next player.
    playing_.reset();
    playingDaily_ = false;
    // No sign-in of its own until asked: the player chose to leave.
    nextSignInMs_ = 0;
    signInWaitMs_ = SIGN_IN_RETRY_MS;
    account_->signedOut();
    daily_->signedOut();
    debug("signed out" + (dropped ? "; " + std::to_string(dropped) + " queued requests of that player dropped"
                                  : std::string()));
}

} // namespace pf
