#pragma once
// The browser toolchain's C++ library (LLVM 14's libc++) has std::to_chars and std::from_chars for
// whole numbers only. The browser build includes this header in every C++ file, and it then gives the two
// calls for doubles the standard's meaning; the desktop build only tests the two functions behind them
// against its own library.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace pf::charconv {

// The shortest text that reads back to the same value: as printf's %f or %e, whichever is shorter (%f on
// a tie), with as few digits as that takes; std::to_chars(first, last, value) without a format.
inline std::to_chars_result writeShortest(char* first, char* last, double value) {
    constexpr int MAX_DIGITS = 17; // enough for any double to read back exactly
    char scientific[40];
    int digits = 1;
    for (; digits < MAX_DIGITS; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
        if (std::strtod(scientific, nullptr) == value) break;
    }
    const int scientificLength = std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    const char* text = scientific;
    int length = scientificLength;
    // Infinities and NaNs have no exponent and are written as they are.
    if (const char* e = std::strchr(scientific, 'e')) {
        const int exponent = std::atoi(e + 1);
        const int decimals = exponent >= digits - 1 ? 0 : digits - 1 - exponent;
        static thread_local char fixed[400];
        const int fixedLength = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
        if (fixedLength > 0 && fixedLength <= scientificLength) {
            text = fixed;
            length = fixedLength;
        }
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(length));
    return {first + length, std::errc()};
}

// The longest prefix of the form -?digits[.digits][(e|E)[+-]digits] (at least one digit before the
// exponent) read as the nearest double; out of range, the value is left alone and result_out_of_range
// returned; std::from_chars(first, last, value, chars_format::general), less "inf" and "nan".
inline std::from_chars_result readDecimal(const char* first, const char* last, double& value) {
    auto digitsFrom = [last](const char* q) {
        while (q < last && *q >= '0' && *q <= '9')
            ++q;
        return q;
    };
    const char* p = first;
    if (p < last && *p == '-') ++p;
    const char* wholeEnd = digitsFrom(p);
    bool anyDigit = wholeEnd != p;
    p = wholeEnd;
    if (p < last && *p == '.') {
        const char* fractionEnd = digitsFrom(p + 1);
        if (fractionEnd != p + 1 || anyDigit) {
            anyDigit = anyDigit || fractionEnd != p + 1;
            p = fractionEnd;
        }
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* exponentEnd = digitsFrom(q);
        if (exponentEnd != q) p = exponentEnd;
    }
    const std::string copy(first, p);
    errno = 0;
    const double read = std::strtod(copy.c_str(), nullptr);
    // strtod also says ERANGE for a subnormal result, which from_chars reads as it is.
    if (errno == ERANGE && (read == 0 || read == HUGE_VAL || read == -HUGE_VAL))
        return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

} // namespace pf::charconv

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    return pf::charconv::writeShortest(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return pf::charconv::readDecimal(first, last, value);
}

} // namespace std
#endif
