/*
 * Turns attribute text into numbers in two steps: text to double, then double to a 32-bit integer
 * by wrapping. toNumber() trims the text and picks the hexadecimal or the decimal route, and the
 * list readers cut at commas and send each piece through it. Unreadable text comes out as NaN,
 * which toUnsigned() and toInteger() turn into 0, so a caller that must tell bad text from a real
 * zero has to look at the double.
 */
#include "spikes/parser/ConfigValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr double TWO_TO_32 = 4294967296.0;
constexpr double TWO_TO_31 = 2147483648.0;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// "0x1F": the runtime reads hexadecimal whole numbers, without a sign.
double parseHex(std::string_view digits) {
    if (digits.empty()) return NOT_A_NUMBER;
    double value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return NOT_A_NUMBER;
        // Summed in a double, so a long number loses precision instead of wrapping: "1F" gives 1 *
        // 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

// from_chars leaves the value alone when it is out of range; tell a too small number from a too large one.
bool isUnderflow(std::string_view body) {
    // With an exponent its sign decides: "1e-400" counts as too small, "1e400" as too large.
    const std::size_t exponent = body.find_first_of("eE");
    if (exponent != std::string_view::npos) {
        return exponent + 1 < body.size() && body[exponent + 1] == '-';
    }
    return body.substr(0, body.find('.')).find_first_not_of('0') == std::string_view::npos;
}

double parseDecimal(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    // The sign is taken off by hand because from_chars accepts a leading '-' but no '+'. A second
    // sign, as in "--5", then fails the digit test below.
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // from_chars would also take "inf" and "nan", which the runtime does not read as numbers.
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.')) {
        return NOT_A_NUMBER;
    }
    double value = 0;
    const char* end = body.data() + body.size();
    const auto [stop, status] = std::from_chars(body.data(), end, value, std::chars_format::general);
    // The whole text has to be used up: "12px" stops at the 'p' and is NaN. An out-of-range number
    // still moves stop past its digits, so it gets through to the next test.
    if (stop != end) return NOT_A_NUMBER;
    if (status == std::errc::result_out_of_range) {
        value = isUnderflow(body) ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (status != std::errc()) {
        return NOT_A_NUMBER;
    }
    return negative ? -value : value;
}

template <typename T, typename Convert>
std::optional<std::vector<T>> readList(std::string_view text, Convert convert) {
    if (text.empty()) return std::nullopt;
    std::vector<T> items;
    while (true) {
        const std::size_t comma = text.find(',');
        // Empty pieces count as items and read as 0: "1,,2" gives 1, 0, 2 and "1," gives 1, 0.
        items.push_back(convert(ConfigValue::toNumber(text.substr(0, comma))));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

} // namespace

double ConfigValue::toNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return 0;
    // A bare "0x" is too short for this route; parseDecimal() stops at its 'x' and returns NaN.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseHex(text.substr(2));
    return parseDecimal(text);
}

std::uint32_t ConfigValue::toUnsigned(double value) {
    // Casting NaN or an infinity to an integer is undefined behaviour, so they leave here.
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), TWO_TO_32);
    // fmod keeps the sign of its first argument: -1 stays -1 and becomes 4294967295.
    if (wrapped < 0) wrapped += TWO_TO_32;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t ConfigValue::toInteger(double value) {
    const double asUnsigned = static_cast<double>(toUnsigned(value));
    // The upper half is shifted down before the cast so that it fits: 4294967295 becomes -1.
    return static_cast<std::int32_t>(asUnsigned >= TWO_TO_31 ? asUnsigned - TWO_TO_32 : asUnsigned);
}

std::optional<std::vector<std::uint32_t>> ConfigValue::readUnsignedList(std::string_view text) {
    return readList<std::uint32_t>(text, [](double v) { return toUnsigned(v); });
}

std::optional<std::vector<double>> ConfigValue::readRealList(std::string_view text) {
    return readList<double>(text, [](double v) { return v; });
}
