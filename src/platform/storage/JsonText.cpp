/*
 * Screens JSON text with a bracket count that needs no recursion, then parses it with exceptions
 * off, so bad input comes back as false plus a reason and `value` changes only on success.
 */
#include "platform/storage/JsonText.h"

namespace pf {

std::size_t JsonText::depthOf(std::string_view text, std::size_t limit) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // At limit 64 the 65th open bracket returns 65 at once, leaving the rest unscanned.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closer at depth 0 never gets here, since the unsigned count would wrap; the
            // parser rejects such text.
            --depth;
        }
    }
    return deepest;
}

bool JsonText::parse(std::string_view text, nlohmann::json& value, std::string& error, std::size_t maxDepth) {
    if (depthOf(text, maxDepth) > maxDepth) {
        error = "nests deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    // The parser checks that every string is UTF-8.
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        error = "is not valid JSON";
        return false;
    }
    value = std::move(parsed);
    return true;
}

std::string JsonText::dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace pf
