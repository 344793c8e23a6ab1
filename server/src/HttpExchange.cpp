/*
 * Splits a query string into a map of names and values, undoing the percent-encoding of each part
 * on its own.
 */
#include "HttpExchange.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed or cut-off escape is kept as it stands: "%zz" and "%2" come out unchanged, while
// "%4a" gives 4 * 16 + 10 = 74, "J".
std::string decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::map<std::string, std::string> parseQuery(const std::string& query) {
    std::map<std::string, std::string> out;
    std::size_t from = 0;
    while (from <= query.size()) {
        const std::size_t end = std::min(query.find('&', from), query.size());
        const std::string pair = query.substr(from, end - from);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            // Decoding comes after the split, so "%26" inside a value does not start a new pair. A
            // name without "=" gets an empty value.
            out.emplace(decode(pair.substr(0, eq)),
                        eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        }
        from = end + 1;
    }
    return out;
}
