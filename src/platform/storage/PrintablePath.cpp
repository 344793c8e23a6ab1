/*
 * Rewrites a path byte by byte so control bytes show as hex escapes, while bytes from 0x80 up pass
 * unchanged, keeping UTF-8 names readable.
 */
#include "platform/storage/PrintablePath.h"

namespace pf {

namespace {

constexpr const char* HEX = "0123456789abcdef";
constexpr unsigned char FIRST_PRINTABLE = ' ', DELETE = 0x7F;
constexpr unsigned HIGH_NIBBLE_SHIFT = 4, LOW_NIBBLE = 0xF;

} // namespace

std::string PrintablePath::of(std::string_view path) {
    std::string shown;
    shown.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            // Doubled, so a backslash in the name cannot pass for an escape.
            shown += "\\\\";
        } else if (byte < FIRST_PRINTABLE || byte == DELETE) {
            shown += "\\x";
            // A newline, 0x0A, gives 0 then a: \x0a.
            shown += HEX[byte >> HIGH_NIBBLE_SHIFT];
            shown += HEX[byte & LOW_NIBBLE];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace pf
