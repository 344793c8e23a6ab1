/*
 * Turns a response body into typed values, with an empty optional for anything that does not fit.
 * ticket() shows the whole path: object() checks the status and parses, text() and count() pick
 * the fields, and seed() converts the decimal text.
 */
#include "platform/services/ServerAnswer.h"

#include "platform/storage/JsonText.h"

namespace pf {

std::optional<nlohmann::json> ServerAnswer::anyObject(const HttpResponse& r) {
    nlohmann::json value;
    std::string error;
    if (!JsonText::parse(r.body, value, error, MAX_DEPTH) || !value.is_object()) return std::nullopt;
    return value;
}

std::optional<nlohmann::json> ServerAnswer::object(const HttpResponse& r) {
    return r.succeeded() ? anyObject(r) : std::nullopt;
}

std::optional<std::string> ServerAnswer::text(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    // The type is tested before get_ref, which throws on a value that is no string.
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::uint64_t> ServerAnswer::count(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    // The JSON library keeps -1 as signed and 1.0 as floating, so both are refused.
    if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
    return it->get<std::uint64_t>();
}

std::optional<std::uint64_t> ServerAnswer::seed(const std::string& text) {
    // The largest 64-bit value has 20 digits; longer text is refused even if it is only leading
    // zeros.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so nothing wraps: after 1844674407370955161 a 5 still fits, a
        // 6 does not.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<ServerAnswer::TicketAnswer> ServerAnswer::ticket(const HttpResponse& r) {
    const std::optional<nlohmann::json> body = object(r);
    if (!body) return std::nullopt;
    const std::optional<std::string> token = text(*body, "ticket");
    const std::optional<std::string> seedText = text(*body, "seed");
    const std::optional<std::uint64_t> seedValue = seedText ? seed(*seedText) : std::nullopt;
    const std::optional<std::uint64_t> level = count(*body, "level");
    if (!token || !seedValue || !level) return std::nullopt;
    // Only "daily" may be absent; it then becomes an empty text.
    return TicketAnswer{*token, *seedValue, *level, text(*body, "daily").value_or("")};
}

std::string ServerAnswer::describe(const HttpResponse& r) {
    return r.answered() ? "status " + std::to_string(r.status) : r.error;
}

} // namespace pf
