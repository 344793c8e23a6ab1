/*
 * Drains the outbox: tick() sends the oldest row, and answered() either deletes it or sets the
 * time of the next try. The row stays in the store while its request is out, so a kill in between
 * means a second send, not a loss. A final answer leaves maybePending_ set, so the next tick goes
 * on to the following row.
 */
#include "platform/services/OutboxSender.h"

#include "platform/storage/JsonText.h"

#include <algorithm>
#include <cstdio>

namespace pf {

OutboxSender::OutboxSender(OnlineStore& store, HttpClient& http, std::string server,
                           std::function<std::string()> authorization)
    : store_(store), http_(http), server_(std::move(server)), authorization_(std::move(authorization)) {}

bool OutboxSender::isFinal(const HttpResponse& r) {
    if (r.succeeded()) return true;
    // 404 ends the row and 503 keeps it; 429 lies in the range but is excluded.
    return r.status >= 400 && r.status < 500 && r.status != 408 && r.status != 429;
}

std::string OutboxSender::refusalLine(const std::string& kind, const HttpResponse& r) {
    // Stands when the body gives no "reason" text.
    std::string reason = "status " + std::to_string(r.status);
    nlohmann::json body;
    std::string error;
    if (JsonText::parse(r.body, body, error) && body.is_object()) {
        if (body.contains("reason") && body["reason"].is_string()) reason = body["reason"].get<std::string>();
        if (body.contains("error") && body["error"].is_string())
            reason += ": " + body["error"].get<std::string>();
    }
    // One line, whatever the server put in its sentence.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    std::replace(reason.begin(), reason.end(), '\r', ' ');
    return "online services: the server refused a " + kind + " (" + reason + ")";
}

void OutboxSender::tick(std::int64_t nowMs) {
    if (inFlight_ || !maybePending_ || nowMs < nextAttemptMs_) return;
    std::optional<OnlineStore::Outgoing> next = store_.front(server_);
    if (!next) {
        maybePending_ = false;
        return;
    }
    const std::string authorization = authorization_();
    if (authorization.empty()) {
        maybePending_ = false; // the sign-in wakes us
        return;
    }
    HttpRequest request;
    request.method = next->method;
    request.url = server_ + next->path;
    request.contentType = next->contentType;
    request.body = std::move(next->body);
    // The row lives on in the callback without its body; a moved-from string has no certain
    // content.
    next->body.clear();
    request.headers.push_back(authorization);
    // Set before send(): an answer arriving within that call would otherwise be overwritten and
    // block every later tick.
    inFlight_ = true;
    http_.send(std::move(request),
               [this, row = std::move(*next), nowMs](const HttpResponse& r) { answered(row, r, nowMs); });
}

void OutboxSender::answered(const OnlineStore::Outgoing& row, const HttpResponse& r, std::int64_t sentMs) {
    inFlight_ = false;
    if (isFinal(r)) {
        if (!r.succeeded()) std::fprintf(stderr, "%s\n", refusalLine(row.kind, r).c_str());
        store_.drop(row.seq);
        if (answered_) answered_(row, r);
        backoffMs_ = 0;
        nextAttemptMs_ = 0;
        return;
    }
    // Failures in a row wait 1000, 2000, 4000 and so on to 32000, then 60000 ms.
    backoffMs_ = backoffMs_ == 0 ? FIRST_BACKOFF_MS : std::min(backoffMs_ * 2, MAX_BACKOFF_MS);
    // Capped at an hour; 120 seconds asked gives 120000 ms, which outweighs any backoff.
    const std::int64_t asked = std::min<std::int64_t>(r.retryAfterSeconds, 3600) * 1000;
    nextAttemptMs_ = sentMs + std::max(backoffMs_, asked);
}

} // namespace pf
