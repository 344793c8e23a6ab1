/*
 * Fetches a level's leaderboard for one period in one or two HTTP requests and joins the answers
 * into a single view. A refresh starts the requests, each answer is parsed into the board's entry
 * in readings_, and the last one to arrive merges, saves and publishes the result. Entries are
 * added but not erased, and a map does not move them, so a view's reference stays valid while the
 * reader lives. The listener hears both the start and the end of a refresh.
 */
#include "platform/services/OnlineBoardReader.h"

#include <algorithm>
#include <cstdio>

namespace pf {

namespace {

void debug(const std::string& line) {
    std::fprintf(stderr, "online boards: %s\n", line.c_str());
}

std::string failure(const HttpResponse& r) {
    return r.answered() ? "status " + std::to_string(r.status) : r.error;
}

} // namespace

OnlineBoardReader::OnlineBoardReader(HttpClient& http, std::string server,
                                     std::function<std::string()> authorization, long timeoutMs,
                                     const std::string& databasePath)
    : http_(http), server_(std::move(server)), authorization_(std::move(authorization)),
      timeoutMs_(timeoutMs),
      cache_(databasePath.empty() ? nullptr : std::make_unique<BoardCache>(databasePath)) {}

// The words go into the request's address and into the cache's key, so a changed word would no
// longer find the boards kept under the old one.
const char* OnlineBoardReader::windowName(Period period) {
    switch (period) {
    case Period::ThisWeek:
        return "week";
    case Period::Today:
        return "day";
    case Period::AllTime:
        break;
    }
    return "all";
}

HttpRequest OnlineBoardReader::get(const std::string& path) const {
    HttpRequest request;
    request.url = server_ + path;
    request.timeoutMs = timeoutMs_;
    // The connection may not take longer than the whole request: with a limit of 500 ms, a larger
    // default is cut to 500.
    request.connectTimeoutMs = std::min(timeoutMs_, request.connectTimeoutMs);
    // Asked anew for each request, so a sign-in or sign-out counts from the next one; calling an
    // unset function would throw.
    const std::string authorization = authorization_ ? authorization_() : std::string();
    if (!authorization.empty()) request.headers.push_back(authorization);
    return request;
}

const OnlineBoards::View& OnlineBoardReader::view(unsigned level, Period period) const {
    static const View NONE;
    const auto it = readings_.find({level, period});
    return it == readings_.end() ? NONE : it->second.view;
}

void OnlineBoardReader::refresh(unsigned level, Period period) {
    const Key key{level, period};
    // Must be looked up before the next line, because [] creates the entry.
    const bool first = readings_.find(key) == readings_.end();
    Reading& reading = readings_[key];
    if (first) recall(key, reading);
    // Reads under way are left to finish. Starting again here would let their late answers count
    // against the new refresh.
    if (reading.waiting > 0) return;
    const std::string board = "/v1/boards/" + std::to_string(level) + "?window=" + windowName(period);
    const bool signedIn = authorization_ && !authorization_().empty();
    // Set before anything is sent, so the count is complete whenever an answer comes. The view's
    // old rows stay while it loads.
    reading.waiting = signedIn ? 2 : 1;
    reading.failed = false;
    reading.top = {};
    reading.around = {};
    reading.bodies = {};
    reading.view.loading = true;
    http_.send(get(board + "&limit=" + std::to_string(TOP_ROWS)),
               [this, key](const HttpResponse& r) { answered(key, false, r); });
    if (signedIn)
        http_.send(get(board + "&around=me"), [this, key](const HttpResponse& r) { answered(key, true, r); });
    if (listener_) listener_();
}

void OnlineBoardReader::answered(const Key& key, bool aroundMe, const HttpResponse& response) {
    Reading& reading = readings_[key];
    BoardAnswer answer;
    std::string why;
    if (!response.succeeded()) {
        why = failure(response);
    } else if (BoardAnswer::parse(response.body, answer, why)) {
        (aroundMe ? reading.around : reading.top) = std::move(answer);
        (aroundMe ? reading.bodies.around : reading.bodies.top) = response.body;
        why.clear();
    }
    if (!why.empty()) {
        // Only the first failure of a refresh is logged, even when both reads fail.
        if (!reading.failed) debug("board " + std::to_string(key.first) + " not read (" + why + ")");
        reading.failed = true;
    }
    // Failed reads count down too, so finish() runs once, after the last answer.
    if (--reading.waiting == 0) finish(key, reading);
}

void OnlineBoardReader::finish(const Key& key, Reading& reading) {
    reading.view.loading = false;
    reading.view.offline = reading.failed;
    if (!reading.failed) {
        reading.view.rows = merge(reading.top.rows, reading.around);
        reading.view.playerRank = reading.around.playerRank;
        reading.view.answered = true;
        if (cache_) cache_->save(server_, key.first, windowName(key.second), reading.bodies);
    }
    if (listener_) listener_();
}

void OnlineBoardReader::recall(const Key& key, Reading& reading) {
    const std::optional<BoardCache::Answers> kept =
        cache_ ? cache_->load(server_, key.first, windowName(key.second)) : std::nullopt;
    // An empty `around` is a board kept while signed out: it is not parsed, and the player's rank
    // stays unset.
    BoardAnswer top, around;
    std::string why;
    // Read as strictly as when they came: a row that no longer reads is not shown.
    if (!kept || !BoardAnswer::parse(kept->top, top, why) ||
        (!kept->around.empty() && !BoardAnswer::parse(kept->around, around, why)))
        return;
    reading.view.rows = merge(top.rows, around);
    reading.view.playerRank = around.playerRank;
    reading.view.answered = true;
}

// Without a player's rank the top is returned whole. With rank 50, a top of 1 to 10 and neighbours
// 45 to 55, the result is 1 to 3 and 47 to 53. With rank 2 and neighbours 1 to 6, it is 1 to 5,
// the shared ranks appearing once.
std::vector<OnlineBoards::Row> OnlineBoardReader::merge(const std::vector<Row>& top,
                                                        const BoardAnswer& around) {
    std::vector<Row> rows;
    for (const Row& row : top)
        if (!around.playerRank || row.rank <= TOP_ROWS_BESIDE_PLAYER) rows.push_back(row);
    if (!around.playerRank) return rows;
    for (const Row& row : around.rows) {
        if (row.rank < *around.playerRank - NEIGHBOURS_SHOWN ||
            row.rank > *around.playerRank + NEIGHBOURS_SHOWN)
            continue;
        const auto same =
            std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.rank == row.rank; });
        if (same == rows.end())
            rows.push_back(row);
        else
            *same = row; // the around answer knows which row is the player's
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rank < b.rank; });
    return rows;
}

// A bad id calls `done` before this returns; otherwise it is called with the request's answer.
void OnlineBoardReader::fetchRecord(const std::string& round, RecordDone done) {
    // The id comes from the server's answer; only plain hex goes into the address.
    if (!BoardAnswer::isRoundId(round)) {
        done(std::nullopt, "not a round id");
        return;
    }
    http_.send(get("/v1/rounds/" + round + "/record"), [done = std::move(done)](const HttpResponse& r) {
        if (!r.succeeded()) return done(std::nullopt, failure(r));
        // An empty body is refused like an oversized one; exactly MAX_RECORD_BYTES still passes.
        if (r.body.empty() || r.body.size() > MAX_RECORD_BYTES)
            return done(std::nullopt, "a record of " + std::to_string(r.body.size()) + " bytes");
        done(std::vector<std::uint8_t>(r.body.begin(), r.body.end()), {});
    });
}

} // namespace pf
