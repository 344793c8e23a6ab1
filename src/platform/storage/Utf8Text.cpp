#include "platform/storage/Utf8Text.h"

#include <cstddef>
#include <cstdint>

namespace pf {

namespace {

constexpr std::uint8_t CONTINUATION_MASK = 0xC0, CONTINUATION = 0x80;

bool isContinuation(std::uint8_t byte) {
    return (byte & CONTINUATION_MASK) == CONTINUATION;
}

// The length of the sequence a lead byte starts and the range its second byte must fall in
// (the ranges are the table of RFC 3629, section 4).
bool leadOf(std::uint8_t lead, std::size_t& length, std::uint8_t& low, std::uint8_t& high) {
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80)
        length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF
    } else
        return false;
    return true;
}

} // namespace

bool Utf8Text::isValid(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint8_t low = 0, high = 0;
        if (!leadOf(lead, length, low, high) || text.size() - i < length) return false;
        if (length > 1) {
            const auto second = static_cast<std::uint8_t>(text[i + 1]);
            if (second < low || second > high) return false;
            for (std::size_t k = 2; k < length; ++k)
                if (!isContinuation(static_cast<std::uint8_t>(text[i + k]))) return false;
        }
        i += length;
    }
    return true;
}

} // namespace pf
