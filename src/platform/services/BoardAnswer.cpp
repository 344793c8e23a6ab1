/*
 * Turns the body of a board answer into typed rows, or refuses it whole with a reason. parse
 * checks the outer object, hands each entry to readRow, and then ties the player's rank to one of
 * the rows. The small readers check type and range before a value is converted, and a failed check
 * ends the reading, so the caller's answer changes only after the last check has passed.
 */
#include "platform/services/BoardAnswer.h"

#include "platform/storage/JsonText.h"
#include "platform/storage/Utf8Text.h"

#include <limits>

namespace pf {

namespace {

bool refuse(std::string& why, const char* reason) {
    why = reason;
    return false;
}

// The bytes are taken as unsigned because a plain char may be signed, and the bytes of a
// multi-byte UTF-8 character would then be negative and count as control codes.
bool isPrintable(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) return false;
    return Utf8Text::isValid(text);
}

// "YYYY-MM-DD…", the way the server writes its times; only the day is kept.
std::optional<std::string> dayOf(const nlohmann::json& at) {
    if (!at.is_string()) return std::nullopt;
    const std::string& text = at.get_ref<const std::string&>();
    // The length check comes first so that the ten characters read below exist:
    // "2027-01-03T09:30:00Z" gives "2027-01-03".
    if (text.size() < 10 || text.size() > 40) return std::nullopt;
    for (std::size_t i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    return text.substr(0, 10);
}

std::optional<std::int64_t> rankOf(const nlohmann::json& value) {
    // The JSON library stores a whole number without a minus sign as unsigned, so -1, 1.0 and "1"
    // all stop here.
    if (!value.is_number_unsigned()) return std::nullopt;
    const std::uint64_t rank = value.get<std::uint64_t>();
    if (rank < 1 || rank > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return static_cast<std::int64_t>(rank);
}

bool readRow(const nlohmann::json& entry, OnlineBoards::Row& row, std::string& why) {
    if (!entry.is_object()) return refuse(why, "a row is not an object");
    const auto field = [&](const char* name) -> const nlohmann::json* {
        const auto it = entry.find(name);
        return it == entry.end() ? nullptr : &*it;
    };
    const nlohmann::json *rank = field("rank"), *name = field("name"), *score = field("score"),
                         *round = field("round"), *at = field("at");
    if (!rank || !name || !score || !round || !at) return refuse(why, "a row lacks a field");
    const std::optional<std::int64_t> r = rankOf(*rank);
    if (!r) return refuse(why, "a rank is not a whole number from 1");
    // get_ref throws on a value of another type, so is_string has to stay first in the chain.
    if (!name->is_string() || name->get_ref<const std::string&>().empty() ||
        name->get_ref<const std::string&>().size() > BoardAnswer::MAX_NAME_BYTES ||
        !isPrintable(name->get_ref<const std::string&>()))
        return refuse(why, "a name is not printable text of a sensible length");
    // The range is checked at 64 bits before the score is narrowed; 4294967296 would otherwise
    // turn into 0.
    if (!score->is_number_unsigned() ||
        score->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max())
        return refuse(why, "a score is not a whole number the game can reach");
    if (!round->is_string() || !BoardAnswer::isRoundId(round->get_ref<const std::string&>()))
        return refuse(why, "a round id is not hex");
    const std::optional<std::string> day = dayOf(*at);
    if (!day) return refuse(why, "a date is not a date");
    row = {*r, name->get<std::string>(), score->get<std::uint32_t>(), round->get<std::string>(), *day, false};
    return true;
}

} // namespace

bool BoardAnswer::isRoundId(const std::string& id) {
    if (id.empty() || id.size() > MAX_ROUND_ID) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool BoardAnswer::parse(const std::string& body, BoardAnswer& answer, std::string& why) {
    nlohmann::json value;
    if (!JsonText::parse(body, value, why, MAX_DEPTH)) return false;
    if (!value.is_object()) return refuse(why, "the answer is not an object");
    const auto entries = value.find("entries");
    if (entries == value.end() || !entries->is_array()) return refuse(why, "the answer has no rows");
    if (entries->size() > MAX_ROWS) return refuse(why, "the answer has more rows than asked for");
    BoardAnswer read;
    for (const nlohmann::json& entry : *entries) {
        OnlineBoards::Row row;
        if (!readRow(entry, row, why)) return false;
        // Ranks must rise strictly but may have gaps: 1, 2, 7 passes and 1, 2, 2 does not. The
        // search for the player's row below relies on this, as a rank then names at most one row.
        if (!read.rows.empty() && row.rank <= read.rows.back().rank)
            return refuse(why, "the ranks do not rise");
        read.rows.push_back(std::move(row));
    }
    // A missing or null rank is valid and leaves playerRank empty.
    if (const auto rank = value.find("rank"); rank != value.end() && !rank->is_null()) {
        read.playerRank = rankOf(*rank);
        if (!read.playerRank) return refuse(why, "the player's rank is not a whole number from 1");
        bool found = false;
        for (OnlineBoards::Row& row : read.rows)
            if (row.rank == *read.playerRank) found = row.mine = true;
        if (!found) return refuse(why, "the player's rank is not among the rows");
    }
    answer = std::move(read);
    return true;
}

} // namespace pf
