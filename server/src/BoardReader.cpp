/*
 * Answers a board read in one of three forms: the rank of a given score, the rows around the
 * calling player, or the top rows. The request is first turned into a board key, which the storage
 * calls and the cache of top rows share. Rows are appended as text while the remaining fields
 * gather in a JSON object, and the two are joined at the end. Parameters are checked before the
 * storage call that uses them, so a bad one returns a refusal early.
 */
#include "BoardReader.h"

#include "ApiAnswer.h"
#include "BoardWindow.h"
#include "Clock.h"

#include <algorithm>
#include <charconv>

namespace {

// The whole text must be a number: "12x" fails although from_chars has already stored 12 in value,
// so value counts only when this returns true.
bool parseInt(const std::string& text, long long& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string BoardReader::displayName(const std::string& name, int tag, const std::string& id) {
    constexpr std::size_t SHORT_ID = 6;
    if (name.empty() || tag == 0) return "Player " + id.substr(0, SHORT_ID);
    return name + "#" + std::to_string(tag);
}

HttpResponse BoardReader::read(const HttpRequest& request, const std::string& board,
                               const std::optional<PlayerRow>& player) {
    const std::int64_t now = Clock::nowMs();
    // A missing parameter and an empty one both come back as an empty string, so "limit=" gets the
    // default.
    const auto get = [&](const char* name) {
        const auto it = request.query.find(name);
        return it == request.query.end() ? std::string() : it->second;
    };
    // Checked before the board is looked at, so a bad window is refused for the daily board too,
    // which otherwise ignores it.
    const std::optional<BoardWindow::Kind> window = BoardWindow::parse(get("window"));
    if (!window) return ApiAnswer::refuse(400, "bad-window", "The window must be all, week or day.");
    BoardKey key;
    nlohmann::json body = nlohmann::json::object();
    if (board == "daily") {
        const std::string today = BoardWindow::date(now);
        // The date is part of the board's name, so each day is a board of its own and needs just
        // the one period.
        key = {"daily:" + today, "all"};
        body["date"] = today;
    } else {
        long long level = -1;
        // Levels count from 0: with 5 levels, 0 to 4 pass and 5 is refused.
        if (!parseInt(board, level) || level < 0 || level >= static_cast<long long>(context_.levels))
            return ApiAnswer::refuse(404, "unknown-board", "There is no such board.");
        key = {"level:" + std::to_string(level), BoardWindow::period(*window, now)};
        body["level"] = level;
        body["window"] = BoardWindow::name(*window);
    }
    body["period"] = key.period;
    long long limit = DEFAULT_LIMIT;
    if (!get("limit").empty() && (!parseInt(get("limit"), limit) || limit < 1 || limit > MAX_LIMIT))
        return ApiAnswer::refuse(400, "bad-limit", "The limit must be a whole number from 1 to 100.");
    // A score takes precedence over around, and the answer has a rank but no rows.
    if (const std::string score = get("score"); !score.empty()) {
        long long value = 0;
        // The range check must come before the cast to 32 bits, which would wrap a larger value
        // into a wrong score.
        if (!parseInt(score, value) || value < 0 || value > UINT32_MAX)
            return ApiAnswer::refuse(400, "bad-score", "The score must be a whole number.");
        body["score"] = value;
        body["rank"] = context_.storage->rankOfScore(key, static_cast<std::uint32_t>(value));
        body["entries"] = nlohmann::json::array();
        return ApiAnswer::json(200, body);
    }
    // The rows are written straight as text: building a JSON tree for each was most of a board read's time.
    std::string rows = "{\"entries\":[";
    if (const std::string around = get("around"); !around.empty()) {
        if (around != "me") return ApiAnswer::refuse(400, "bad-around", "Only around=me is known.");
        if (!player) return ApiAnswer::refuse(401, "unauthorised", "around=me needs the player's secret.");
        std::vector<BoardEntry> entries;
        // The limit plays no part here; AROUND sets the reach. Without a rank the answer carries
        // null.
        const std::optional<std::int64_t> rank = context_.storage->around(key, player->id, AROUND, entries);
        body["rank"] = rank ? nlohmann::json(*rank) : nlohmann::json(nullptr);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i) rows += ',';
            appendEntry(entries[i], rows);
        }
    } else {
        const std::shared_ptr<const BoardTopCache::Rows> top = topRows(key);
        // The kept rows are the longest list a caller may ask for, so a smaller limit just takes
        // the first of them.
        const std::size_t count = std::min(top->size(), static_cast<std::size_t>(limit));
        for (std::size_t i = 0; i < count; ++i) {
            if (i) rows += ',';
            rows += (*top)[i];
        }
    }
    rows += ']';
    const std::string rest = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    HttpResponse r;
    // Splices two objects into one: the rows' text is still open, so the opening brace of rest
    // gives way to a comma, as in {"entries":[] followed by ,"period":"all"}. A size of 2 means an
    // empty {}, which needs only the closing brace.
    r.body = rows + (rest.size() > 2 ? "," + rest.substr(1) : "}");
    return r;
}

std::shared_ptr<const BoardTopCache::Rows> BoardReader::topRows(const BoardKey& key) {
    // The generation is read before the rows: rows kept under it are never older than it says, and a
    // change after it bumps it past them.
    const std::int64_t generation = context_.storage->generation(key);
    if (std::shared_ptr<const BoardTopCache::Rows> kept = topCache_.find(key, generation)) return kept;
    auto rows = std::make_shared<BoardTopCache::Rows>();
    // Reads MAX_LIMIT rows whatever the request asked for, so one kept list serves every limit.
    for (const BoardEntry& entry : context_.storage->top(key, MAX_LIMIT)) {
        std::string text;
        appendEntry(entry, text);
        rows->push_back(std::move(text));
    }
    topCache_.keep(key, generation, rows);
    return rows;
}

// Appends to out without clearing it, and leaves the commas between rows to the caller. The round
// goes in unescaped, which holds only while it is plain hex.
void BoardReader::appendEntry(const BoardEntry& e, std::string& out) {
    out += "{\"rank\":";
    out += std::to_string(e.rank);
    out += ",\"name\":";
    // The name is the player's own text: escaped by the JSON library, invalid bytes replaced.
    out += nlohmann::json(displayName(e.name, e.tag, e.player))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ",\"score\":";
    out += std::to_string(e.score);
    out += ",\"round\":\"";
    out += e.round; // hex, written by the server
    out += "\",\"at\":\"";
    out += BoardWindow::iso8601(e.atMs);
    out += "\"}";
}
