#pragma once
// The browser toolchain's C++ library (LLVM 14's libc++) has std::to_chars and std::from_chars for
// whole numbers only. The browser build includes this header in every C++ file to give the two calls for
// doubles the standard's meaning: the shortest text that reads back to the same value, and the longest
// decimal prefix read as a double, with the value left alone when it is out of range.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value) {
    constexpr int MAX_DIGITS = 17; // enough for any double to read back exactly
    char text[40];
    int length = 0;
    for (int digits = 1; digits <= MAX_DIGITS; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    if (length <= 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    // The longest prefix of the form -?digits[.digits][(e|E)[+-]digits], with at least one digit.
    const char* p = first;
    auto digitsAt = [&](const char* q) {
        while (q < last && *q >= '0' && *q <= '9') ++q;
        return q;
    };
    if (p < last && *p == '-') ++p;
    const char* whole = p;
    p = digitsAt(p);
    bool any = p != whole;
    if (p < last && *p == '.') {
        const char* fraction = p + 1;
        const char* end = digitsAt(fraction);
        if (end != fraction || any) {
            any = any || end != fraction;
            p = end;
        }
    }
    if (!any) return {first, errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        const char* end = digitsAt(q);
        if (end != q) p = end;
    }
    const std::string copy(first, p);
    errno = 0;
    const double read = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE) return {p, errc::result_out_of_range};
    value = read;
    return {p, errc()};
}

} // namespace std

#endif
