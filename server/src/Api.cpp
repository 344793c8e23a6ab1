/*
 * Answers the game server's HTTP API: it limits the rate of requests, matches path and method to
 * an operation on the storage, and builds the response. `handle` wraps the caller's reply so that
 * the answer is counted in the metrics, then calls `route`. `route` either returns a response for
 * `handle` to send, or sets `answered` and passes the reply on, to the read threads for boards or
 * to the RoundIntake for submitted rounds, which may answer later. A StorageUnavailable thrown on
 * the way becomes a 503, on the read threads as well. The `route` string put on a response is the
 * label it is counted under, so it is a fixed pattern and not the path as sent.
 */
#include "Api.h"

#include "ApiAnswer.h"
#include "Authenticator.h"
#include "BoardReader.h"
#include "BoardWindow.h"
#include "Clock.h"
#include "DisplayName.h"
#include "JsonBody.h"
#include "JsonLog.h"
#include "RoundIntake.h"
#include "Secrets.h"

#include <chrono>

namespace {

constexpr std::size_t PLAYER_ID_BYTES = 12;
constexpr std::size_t NONCE_BYTES = 16;
// The wait told to clients with the 503 answers given here.
constexpr int RETRY_SECONDS = 1;
constexpr const char* V1 = "/v1/";
constexpr const char* BOARDS = "/v1/boards/";

// A text shorter than the prefix simply compares unequal: "/v1" does not start with "/v1/".
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

HttpResponse unauthorised() {
    return ApiAnswer::refuse(401, "unauthorised",
                             "The request needs a player's secret (Authorization: Bearer).");
}

// Also the answer for a malformed round id, so it looks the same as an id nobody has.
HttpResponse notFound() {
    return ApiAnswer::refuse(404, "not-found", "There is nothing here.");
}

HttpResponse methodNotAllowed() {
    return ApiAnswer::refuse(405, "method-not-allowed", "This address does not take that method.");
}

// Covers a body that does not parse as well as one that lacks the field asked for or has it in the
// wrong type.
HttpResponse badJson() {
    return ApiAnswer::refuse(400, "bad-json",
                             "The body is not a JSON object within the size and depth limits.");
}

// A round's id is hex; anything else cannot name one.
bool isRoundId(const std::string& id) {
    // An empty id comes from a path that ends in "rounds/". Capital hex digits are refused by the
    // loop below.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

// The context is held by reference and shared with the board reader and the round intake, so it
// must outlive this object.
Api::Api(ServerContext& context)
    : context_(context), boards_(std::make_unique<BoardReader>(context)),
      rounds_(std::make_unique<RoundIntake>(context)), knownPlayers_(std::make_unique<KnownPlayers>()) {}

// Defined here, where BoardReader and RoundIntake are complete types, as destroying their
// unique_ptr requires.
Api::~Api() = default;

// The reply may be called after this method has returned, from another thread.
void Api::handle(const HttpRequest& request, HttpReply reply) {
    const auto began = std::chrono::steady_clock::now();
    // Takes the reply over, so from here on answers must go through `counted`; `reply` itself has
    // been moved from. It holds `this`, so the Api has to live until the last pending answer is
    // sent. The time measured includes waiting in a queue.
    auto counted = [this, began, reply = std::move(reply)](HttpResponse response) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Paths that match nothing share the label "other", so arbitrary addresses cannot add new
        // ones to the metrics.
        context_.metrics.request(response.route.empty() ? "other" : response.route, response.status, seconds);
        reply(std::move(response));
    };
    const std::int64_t now = Clock::nowMs();
    // Checked before routing, so a refused request costs no storage lookup.
    if (!context_.perAddress->allow(request.clientAddress, now)) {
        context_.metrics.rejection("rate-address");
        HttpResponse r =
            ApiAnswer::refuse(429, "rate-limited", "Too many requests from this address; wait a moment.",
                              RateLimiter::secondsLeft(now));
        counted(std::move(r));
        return;
    }
    // Set by `route` when it has passed the reply on to someone else.
    bool answered = false;
    HttpResponse response;
    try {
        response = route(request, counted, answered);
    } catch (const StorageUnavailable& e) {
        response = storageUnavailable(e);
    }
    // When the reply was passed on, `response` is only an empty placeholder, and sending it would
    // answer the request twice.
    if (!answered) counted(std::move(response));
}

// The exception's text goes to the log only; the client gets a fixed sentence. Shared by `handle`
// and the read threads.
HttpResponse Api::storageUnavailable(const StorageUnavailable& e) {
    JsonLog::error("storage-unavailable", {{"what", e.what()}});
    context_.metrics.rejection("storage-unavailable");
    return ApiAnswer::refuse(503, "storage-unavailable", "The server cannot reach its storage just now.",
                             RETRY_SECONDS);
}

// Returns false when there are no read threads and also when they do not take the job; in both
// cases nothing has been answered, and the caller has to do it.
bool Api::readBoardOnReader(const HttpRequest& request, const HttpReply& reply) {
    if (!context_.readers) return false;
    // Request and reply are copied into the job, because it may run after the caller's references
    // are gone.
    return context_.readers->trySubmit([this, request, reply] {
        HttpResponse response;
        // The try block in `handle` does not cover this thread, so the exception has to be turned
        // into an answer here.
        try {
            response = readBoard(request);
        } catch (const StorageUnavailable& e) {
            response = storageUnavailable(e);
        }
        reply(std::move(response));
    });
}

HttpResponse Api::readBoard(const HttpRequest& request) {
    // A board needs only who the player is, never the name the player has now.
    std::optional<PlayerRow> player = Authenticator::playerId(*context_.storage, request, *knownPlayers_);
    // Boards can be read without a secret; the player's limit applies only when the request names
    // a player.
    if (player && !context_.perPlayer->allow(player->id, Clock::nowMs())) {
        context_.metrics.rejection("rate-player");
        return ApiAnswer::refuse(429, "rate-limited", "Too many requests from this player; wait a moment.",
                                 RateLimiter::secondsLeft(Clock::nowMs()));
    }
    // The board's name is what follows the prefix: "/v1/boards/3" gives "3".
    HttpResponse r = boards_->read(request, request.path.substr(std::string(BOARDS).size()), player);
    // One label for all boards, whatever name was asked for.
    r.route = "/v1/boards/{board}";
    return r;
}

// The order of the checks matters: what needs no player comes first, and the player is looked up
// only for what remains, so health, metrics and the daily challenge do not touch the players in
// storage.
HttpResponse Api::route(const HttpRequest& request, const HttpReply& reply, bool& answered) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    if (path == "/metrics" || path == "/v1/health")
        return method == "GET" ? service(path) : methodNotAllowed();
    if (!startsWith(path, V1)) return notFound();
    const std::string rest = path.substr(std::string(V1).size());
    // Needs no secret, since this is the call that hands one out.
    if (rest == "players" && method == "POST") {
        HttpResponse r = createPlayer();
        r.route = "/v1/players";
        return r;
    }
    if (rest == "daily" && method == "GET") {
        HttpResponse r = daily();
        r.route = "/v1/daily";
        return r;
    }
    // Board reads wait on the database: they are answered on the read threads, so that the threads
    // reading requests go on answering the others meanwhile.
    if (startsWith(path, BOARDS)) {
        if (method != "GET") return methodNotAllowed();
        // The read threads now own the reply, and the empty response returned is ignored.
        if (readBoardOnReader(request, reply)) {
            answered = true;
            return {};
        }
        // With read threads present, the false above means that they did not take the job. Without
        // them the board is read on this thread, below.
        if (context_.readers) {
            context_.metrics.rejection("read-queue-full");
            return ApiAnswer::refuse(503, "busy", "The server has too many board reads waiting.",
                                     RETRY_SECONDS);
        }
        return readBoard(request);
    }
    // Looks up the whole row, name included, because the player's own pages show it. A missing
    // player is not refused yet: rounds can be fetched without one.
    std::optional<PlayerRow> player = Authenticator::player(*context_.storage, request);
    if (player && !context_.perPlayer->allow(player->id, Clock::nowMs())) {
        context_.metrics.rejection("rate-player");
        return ApiAnswer::refuse(429, "rate-limited", "Too many requests from this player; wait a moment.",
                                 RateLimiter::secondsLeft(Clock::nowMs()));
    }
    // 7 is the length of "rounds/".
    if (startsWith(rest, "rounds/")) return method == "GET" ? routeRound(rest.substr(7)) : methodNotAllowed();
    if (rest == "rounds") {
        if (method != "POST") return methodNotAllowed();
        if (!player) return unauthorised();
        // The intake gives the answer itself through the callback, so `handle` must not send one.
        answered = true;
        rounds_->submit(request, *player, [reply](HttpResponse r) {
            r.route = "/v1/rounds";
            reply(std::move(r));
        });
        return {};
    }
    // Without a player, addresses that exist for players answer 401 and all others 404.
    if (!player) {
        if (rest == "tickets" || startsWith(rest, "players/")) return unauthorised();
        return notFound();
    }
    if (rest == "tickets") {
        if (method != "POST") return methodNotAllowed();
        HttpResponse r = createTicket(request, *player);
        r.route = "/v1/tickets";
        return r;
    }
    // 10 is the length of "players/me". The prefix also matches "players/menu", but then the rest
    // is "nu", which routePlayer answers with 404.
    if (startsWith(rest, "players/me")) {
        HttpResponse r = routePlayer(request, rest.substr(10), *player);
        // Keeps the more precise label that the achievement route sets for itself.
        if (r.route.empty()) r.route = "/v1/players/me";
        return r;
    }
    return notFound();
}

HttpResponse Api::service(const std::string& path) {
    HttpResponse r;
    if (path == "/v1/health") {
        r = ApiAnswer::json(200, {{"status", "ok"}});
    } else {
        // The content type of the Prometheus text format.
        r.contentType = "text/plain; version=0.0.4";
        r.body = context_.metrics.text();
    }
    // The caller lets only two fixed paths through, so the path itself can serve as the label.
    r.route = path;
    return r;
}

// Splits what follows "rounds/": "ab12/record" gives the id "ab12" and the rest "/record". Without
// a slash the whole tail is the id and the round's details are returned.
HttpResponse Api::routeRound(const std::string& tail) {
    const std::size_t slash = tail.find('/');
    const std::string id = tail.substr(0, slash);
    // Tested before the storage is asked.
    if (!isRoundId(id)) return notFound();
    if (slash == std::string::npos) {
        HttpResponse r = roundInfo(id);
        r.route = "/v1/rounds/{id}";
        return r;
    }
    if (tail.substr(slash) != "/record") return notFound();
    HttpResponse r = roundRecord(id);
    r.route = "/v1/rounds/{id}/record";
    return r;
}

// `rest` is what follows "players/me": empty for the player's own page, otherwise starting with a
// slash, as in "/name".
HttpResponse Api::routePlayer(const HttpRequest& request, const std::string& rest, const PlayerRow& player) {
    const std::string& method = request.method;
    if (rest.empty()) return method == "GET" ? me(player) : methodNotAllowed();
    if (rest == "/name") return method == "PUT" ? setName(request, player) : methodNotAllowed();
    if (rest == "/achievements") return method == "GET" ? listAchievements(player) : methodNotAllowed();
    const std::string prefix = "/achievements/";
    if (startsWith(rest, prefix)) {
        if (method != "POST") return methodNotAllowed();
        HttpResponse r = unlock(player, rest.substr(prefix.size()));
        r.route = "/v1/players/me/achievements/{id}";
        return r;
    }
    return notFound();
}

HttpResponse Api::createPlayer() {
    PlayerRow row;
    row.id = Secrets::randomHex(PLAYER_ID_BYTES);
    const std::string secret = Secrets::randomHex(Secrets::SECRET_BYTES);
    row.secretHash = Secrets::hashSecret(secret);
    // Stored before the answer is built: if the storage throws, no secret is handed out for a
    // player that does not exist.
    context_.storage->createPlayer(row);
    // The secret leaves the server this once; only its hash is kept, and it is never logged.
    JsonLog::info("player-created", {{"player", row.id}});
    return ApiAnswer::json(201, {{"id", row.id}, {"secret", secret}});
}

// Also the answer to a change of name, which is why it works on the row given and reads nothing
// from storage.
HttpResponse Api::me(const PlayerRow& p) {
    return ApiAnswer::json(200, {{"id", p.id},
                                 {"name", p.name},
                                 {"tag", p.tag},
                                 {"display", BoardReader::displayName(p.name, p.tag, p.id)}});
}

HttpResponse Api::setName(const HttpRequest& request, const PlayerRow& player) {
    const std::optional<nlohmann::json> body =
        JsonBody::parse(request.body, context_.settings.maxJsonBytes, context_.settings.maxJsonDepth);
    // The checks build on one another: looking up a key is valid only on an object, and reading
    // "name" from a const object requires that the key be there.
    if (!body || !body->is_object() || !body->contains("name") || !(*body)["name"].is_string())
        return badJson();
    std::string name, reason, why;
    // On success `name` holds the normalised form, and that is what gets stored; on failure
    // `reason` and `why` become the answer's code and text.
    if (!DisplayName::normalise((*body)["name"].get<std::string>(), name, reason, why))
        return ApiAnswer::refuse(422, reason, why);
    // The storage chooses the tag that tells players of the same name apart; 0 means that it had
    // none left to give.
    const int tag = context_.storage->setName(player.id, name);
    if (tag == 0)
        return ApiAnswer::refuse(409, "name-full", "Too many players carry that name; choose another.");
    // A copy with the new name and tag, so the answer is right without reading the player again.
    PlayerRow named = player;
    named.name = name;
    named.tag = tag;
    return me(named);
}

// Issues a signed ticket that binds the player, the level, the seed and the time of issue, for
// either the day's challenge or a level of the client's choice.
HttpResponse Api::createTicket(const HttpRequest& request, const PlayerRow& player) {
    const std::optional<nlohmann::json> body =
        JsonBody::parse(request.body, context_.settings.maxJsonBytes, context_.settings.maxJsonDepth);
    if (!body || !body->is_object()) return badJson();
    const std::int64_t now = Clock::nowMs();
    Ticket t;
    t.player = player.id;
    t.issuedMs = now;
    t.nonce = Secrets::randomHex(NONCE_BYTES);
    if (body->value("daily", false) == true) {
        const DailyChallenge::Day day = context_.daily->of(BoardWindow::date(now));
        // Level and seed both come from the day's challenge, so a level sent along with it is not
        // looked at.
        t.level = day.level;
        t.seed = day.seed;
        t.daily = day.date;
    } else {
        const auto level = body->find("level");
        // Negative numbers, fractions and strings are not unsigned and are refused. The comparison
        // is made in 64 bits, before the value is narrowed: 4294967296 would become 0 in 32 bits
        // and pass for a level. With 7 levels, 0 to 6 are accepted.
        if (level == body->end() || !level->is_number_unsigned() ||
            level->get<std::uint64_t>() >= context_.levels)
            return ApiAnswer::refuse(400, "bad-level", "The ticket needs a level the game has.");
        t.level = level->get<std::uint32_t>();
        // The server draws the seed: a client that chose its own could look for a lucky one.
        t.seed = Secrets::randomU64();
    }
    // The seed is sent as a string because many JSON readers keep numbers as doubles, which are
    // exact only up to 2^53. The lifetime is in seconds and the clock in milliseconds, hence the
    // factor 1000.
    nlohmann::json answer = {
        {"ticket", context_.tickets->sign(t)},
        {"level", t.level},
        {"seed", std::to_string(t.seed)},
        {"expires", BoardWindow::iso8601(now + context_.settings.ticketLifetimeSeconds * 1000)}};
    if (!t.daily.empty()) answer["daily"] = t.daily;
    return ApiAnswer::json(201, answer);
}

HttpResponse Api::daily() {
    const DailyChallenge::Day day = context_.daily->of(BoardWindow::date(Clock::nowMs()));
    return ApiAnswer::json(200,
                           {{"date", day.date}, {"level", day.level}, {"seed", std::to_string(day.seed)}});
}

HttpResponse Api::unlock(const PlayerRow& player, const std::string& achievement) {
    // Only ids from the game's own list reach the storage.
    if (!context_.achievements.count(achievement))
        return ApiAnswer::refuse(404, "unknown-achievement", "The game has no achievement of that id.");
    const bool fresh = context_.storage->unlockAchievement(player.id, achievement, Clock::nowMs());
    // 201 the first time and 200 when the player already had it, so a client may repeat the call
    // without getting an error.
    return ApiAnswer::json(fresh ? 201 : 200, {{"id", achievement}, {"unlocked", true}});
}

HttpResponse Api::listAchievements(const PlayerRow& player) {
    // Made an array explicitly, so a player without achievements gets [] and not null.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, at] : context_.storage->achievements(player.id))
        list.push_back({{"id", id}, {"at", BoardWindow::iso8601(at)}});
    return ApiAnswer::json(200, {{"achievements", list}});
}

HttpResponse Api::roundInfo(const std::string& id) {
    // The flag is false here and true in roundRecord, the one that uses the record's bytes.
    const std::optional<RoundRow> round = context_.storage->roundById(id, false);
    if (!round) return notFound();
    nlohmann::json body = {
        {"id", round->id},       {"level", round->level},   {"seed", std::to_string(round->seed)},
        {"score", round->score}, {"frames", round->frames}, {"at", BoardWindow::iso8601(round->atMs)}};
    // Present only for a round of a daily challenge.
    if (!round->daily.empty()) body["daily"] = round->daily;
    return ApiAnswer::json(200, body);
}

HttpResponse Api::roundRecord(const std::string& id) {
    const std::optional<RoundRow> round = context_.storage->roundById(id, true);
    if (!round) return notFound();
    HttpResponse r;
    r.contentType = "application/octet-stream";
    // The body is a string used as a byte container; assigning by iterators keeps zero bytes
    // inside the record.
    r.body.assign(round->record.begin(), round->record.end());
    return r;
}
