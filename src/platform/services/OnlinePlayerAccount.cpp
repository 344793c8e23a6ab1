/*
 * Keeps the signed-in player's display name and carries name changes to the server and their
 * results back. tick() hands over owed answers and asks for the name while it is wanted, with
 * growing waits after failures. The services report sign-in and sign-out through signedIn() and
 * signedOut(), which move epoch_; each request carries the epoch it was sent in, so an answer
 * meant for an earlier player cannot change the name of the present one.
 */
#include "platform/services/OnlinePlayerAccount.h"

#include "platform/services/ServerAnswer.h"
#include "platform/storage/JsonText.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pf {

OnlinePlayerAccount::OnlinePlayerAccount(HttpClient& http, std::string server, Authorization authorization,
                                         SignedIn signedIn, NowMs now, std::function<void()> signOut)
    : http_(http), server_(std::move(server)), authorization_(std::move(authorization)),
      signedIn_(std::move(signedIn)), now_(std::move(now)), signOut_(std::move(signOut)) {}

void OnlinePlayerAccount::tick(std::int64_t nowMs) {
    // A frame with nothing owed and no name wanted costs two comparisons.
    if (!owed_.empty()) {
        std::vector<std::pair<NameDone, NameAnswer>> due;
        // The list is emptied before the callbacks run: one of them may call changeName() and add
        // to owed_, which would upset a loop over it. Such a new entry waits for the next tick.
        due.swap(owed_);
        for (auto& [done, answer] : due)
            if (done) done(answer);
    }
    if (nameWanted_ && !asking_ && nowMs >= nextAskMs_ && isSignedIn()) askName();
}

void OnlinePlayerAccount::signedIn() {
    // asking_ is left alone. If an earlier player's request is still out, the new one waits until
    // its answer has come and been ignored, then the next tick asks.
    ++epoch_;
    nameWanted_ = true;
    nextAskMs_ = 0;
    waitMs_ = RETRY_MS;
}

void OnlinePlayerAccount::signedOut() {
    ++epoch_;
    nameWanted_ = false;
    display_.clear();
    ++changes_;
}

void OnlinePlayerAccount::signOut() {
    // The services drop the player and then call signedOut(), where the name is cleared.
    if (signOut_) signOut_();
}

void OnlinePlayerAccount::askName() {
    asking_ = true;
    HttpRequest request;
    request.url = server_ + "/v1/players/me";
    request.headers.push_back(authorization_());
    http_.send(std::move(request), [this, epoch = epoch_](const HttpResponse& r) { nameAnswered(r, epoch); });
}

bool OnlinePlayerAccount::takeDisplay(const HttpResponse& r) {
    const std::optional<nlohmann::json> body = ServerAnswer::object(r);
    const std::optional<std::string> display = body ? ServerAnswer::text(*body, "display") : std::nullopt;
    // The server's own rules keep a name short; an answer far past them is not one.
    if (!display || display->size() > 256) return false;
    display_ = *display;
    ++changes_;
    return true;
}

void OnlinePlayerAccount::nameAnswered(const HttpResponse& r, unsigned long epoch) {
    // Cleared before the epoch check, or an ignored answer would block every later request for the
    // name.
    asking_ = false;
    if (epoch != epoch_) return;
    if (takeDisplay(r)) {
        nameWanted_ = false;
        return;
    }
    std::fprintf(stderr, "online services: the player's name did not come (%s); asking again later\n",
                 ServerAnswer::describe(r).c_str());
    // Counted from the answer's arrival, not from the sending: 5 s, then 10 s, 20 s and so on up
    // to 300 s. signedIn() starts again at 5 s.
    nextAskMs_ = now_() + waitMs_;
    waitMs_ = std::min(waitMs_ * 2, RETRY_MAX_MS);
}

void OnlinePlayerAccount::changeName(const std::string& name, NameDone done) {
    if (!isSignedIn()) {
        owed_.emplace_back(std::move(done), NameAnswer::NoAnswer);
        return;
    }
    HttpRequest request;
    request.method = "PUT";
    request.url = server_ + "/v1/players/me/name";
    request.contentType = "application/json";
    // Whatever the player typed travels as a JSON string; the server alone decides what a name may be.
    request.body = JsonText::dump(nlohmann::json{{"name", name}});
    request.headers.push_back(authorization_());
    http_.send(std::move(request), [this, done = std::move(done), epoch = epoch_](const HttpResponse& r) {
        changeAnswered(r, done, epoch);
    });
}

void OnlinePlayerAccount::changeAnswered(const HttpResponse& r, const NameDone& done, unsigned long epoch) {
    NameAnswer answer = NameAnswer::Taken;
    // Even a success is reported as NoAnswer here, and its name is not taken over.
    if (epoch != epoch_)
        answer = NameAnswer::NoAnswer; // the player has signed out meanwhile
    else if (r.succeeded())
        answer = takeDisplay(r) ? NameAnswer::Taken : NameAnswer::Refused;
    else
        answer = refusalOf(r);
    if (answer != NameAnswer::Taken)
        std::fprintf(stderr, "online services: the new name was not taken (%s)\n",
                     ServerAnswer::describe(r).c_str());
    if (done) done(answer);
}

PlayerAccount::NameAnswer OnlinePlayerAccount::refusalOf(const HttpResponse& r) {
    // These cases say nothing about the name itself, so they are sorted out before the body is
    // read: a 503 gives NoAnswer, a 400 with reason "name-empty" gives Empty, and a 400 with an
    // unknown reason gives Refused.
    if (!r.answered() || r.status >= 500 || r.status == 408 || r.status == 429) return NameAnswer::NoAnswer;
    const std::optional<nlohmann::json> body = ServerAnswer::anyObject(r);
    const std::string reason = body ? ServerAnswer::text(*body, "reason").value_or("") : "";
    static const std::pair<const char*, NameAnswer> REASONS[] = {
        {"name-too-long", NameAnswer::TooLong}, {"name-control-character", NameAnswer::ControlCharacter},
        {"name-empty", NameAnswer::Empty},      {"name-not-utf8", NameAnswer::NotText},
        {"name-full", NameAnswer::Full},
    };
    for (const auto& [code, answer] : REASONS)
        if (reason == code) return answer;
    return NameAnswer::Refused;
}

} // namespace pf
