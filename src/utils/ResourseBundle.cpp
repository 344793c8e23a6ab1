#include "utils/ResourseBundle.h"

#include "platform/storage/Utf8Text.h"

#include <cstdio>

namespace {

constexpr char COMMENT = '#';
constexpr char SEPARATOR = '=';
constexpr std::string_view LINE_BREAK_ESCAPE = "\\n";
// Editors on some systems put a byte-order mark before UTF-8 text; it is not part of the first key.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

bool isBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

} // namespace

ResourseBundle ResourseBundle::getBundle(std::string_view bytes, std::string_view fileName) {
    ResourseBundle bundle;
    if (bytes.starts_with(UTF8_BOM)) bytes.remove_prefix(UTF8_BOM.size());
    std::size_t start = 0;
    for (std::size_t line = 1; start <= bytes.size(); ++line) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        if (end - start > MAX_LINE_BYTES) {
            std::fprintf(stderr, "warning: %.*s:%zu: a line of %zu bytes, over %zu; left out\n",
                         static_cast<int>(fileName.size()), fileName.data(), line, end - start,
                         MAX_LINE_BYTES);
        } else if (!pf::Utf8Text::isValid(bytes.substr(start, end - start))) {
            // Left out where it enters: no text drawn or written later meets bytes it cannot take.
            std::fprintf(stderr, "warning: %.*s:%zu: the line is not UTF-8 text; left out\n",
                         static_cast<int>(fileName.size()), fileName.data(), line);
        } else {
            parseLine(bytes.substr(start, end - start), bundle.map_);
        }
        start = end + 1;
    }
    return bundle;
}

std::optional<std::string> ResourseBundle::getString(std::string_view key) const {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
}

void ResourseBundle::parseLine(std::string_view line, Map& into) {
    if (line.empty() || line.front() == COMMENT || isBlank(line)) return;
    std::size_t eq = line.find(SEPARATOR);
    // A line without "=" yields the empty key holding the whole line: no lookup asks for it.
    std::string_view key = eq == std::string_view::npos ? std::string_view{} : line.substr(0, eq);
    std::string_view raw = eq == std::string_view::npos ? line : line.substr(eq + 1);
    into.insert_or_assign(std::string(key), unescape(raw));
}

std::string ResourseBundle::unescape(std::string_view raw) {
    std::string value;
    value.reserve(raw.size());
    std::size_t pos = 0;
    while (pos < raw.size()) {
        std::size_t hit = raw.find(LINE_BREAK_ESCAPE, pos);
        if (hit == std::string_view::npos) {
            value.append(raw.substr(pos));
            break;
        }
        value.append(raw.substr(pos, hit - pos));
        value.push_back('\n');
        pos = hit + LINE_BREAK_ESCAPE.size();
    }
    // Only the first carriage return goes: the one a CR LF line end leaves behind.
    if (std::size_t cr = value.find('\r'); cr != std::string::npos) value.erase(cr, 1);
    return value;
}
