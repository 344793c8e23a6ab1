/*
 * Writes a ticket as dot-separated fields ending in a hex MAC, and reads such text back. Both ways
 * compute the MAC with the same key, so text made under another key is refused. Reading checks
 * length, field count and version, then the MAC, and only then the fields themselves. A ticket's
 * age and earlier use are not looked at.
 */
#include "TicketSigner.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace {

constexpr char FIELD = '.';
constexpr const char* TICKET_VERSION = "t1";
constexpr std::size_t MAX_TICKET_TEXT = 512;
constexpr std::size_t FIELDS = 8;

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(FIELD, from);
        // Empty fields are kept: "a..b" gives three parts, so the count is the number of dots plus
        // one.
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

template <class T> bool parseNumber(const std::string& text, T& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" stops early, and a value too large for T sets ec.
    return ec == std::errc() && end == text.data() + text.size();
}

// An empty text passes, which a ticket without a daily needs.
bool isPlainField(const std::string& text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return false;
    return true;
}

} // namespace

TicketSigner::TicketSigner(std::vector<std::uint8_t> key) : key_(std::move(key)) {}

std::string TicketSigner::mac(const std::string& payload) const {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, key_.data(), key_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(payload.data()),
                                  payload.size());
    crypto_auth_hmacsha256_final(&state, out);
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    return hex;
}

std::string TicketSigner::sign(const Ticket& t) const {
    // A dot inside a field would give more than eight parts on reading, and verify would refuse
    // the ticket.
    const std::string payload = std::string(TICKET_VERSION) + FIELD + t.player + FIELD +
                                std::to_string(t.level) + FIELD + (t.daily.empty() ? "-" : t.daily) + FIELD +
                                std::to_string(t.seed) + FIELD + std::to_string(t.issuedMs) + FIELD + t.nonce;
    return payload + FIELD + mac(payload);
}

std::optional<Ticket> TicketSigner::verify(const std::string& text) const {
    if (text.size() > MAX_TICKET_TEXT) return std::nullopt;
    const std::vector<std::string> parts = split(text);
    if (parts.size() != FIELDS || parts[0] != TICKET_VERSION) return std::nullopt;
    // The extra 1 drops the dot before the MAC, which sign leaves out of the signed text too.
    const std::string payload = text.substr(0, text.size() - parts.back().size() - 1);
    const std::string expected = mac(payload);
    // sodium_memcmp reads the same number of bytes from both, so the sizes are compared first; its
    // timing does not tell how many bytes matched.
    if (parts.back().size() != expected.size() ||
        sodium_memcmp(parts.back().data(), expected.data(), expected.size()) != 0)
        return std::nullopt;
    Ticket t;
    t.player = parts[1];
    t.daily = parts[3] == "-" ? "" : parts[3];
    t.nonce = parts[6];
    if (!isPlainField(t.player) || !isPlainField(t.daily) || !isPlainField(t.nonce)) return std::nullopt;
    if (!parseNumber(parts[2], t.level) || !parseNumber(parts[4], t.seed) ||
        !parseNumber(parts[5], t.issuedMs))
        return std::nullopt;
    return t;
}
