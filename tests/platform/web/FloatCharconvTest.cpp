// The browser build's double conversions, checked against the desktop's own standard library, which
// implements std::to_chars and std::from_chars for doubles independently.
#include "platform/web/FloatCharconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// With no format given, std::to_chars writes the fewest digits that read back as the same double,
// in fixed or scientific form, whichever is shorter, and fixed on a tie: 0.0001 becomes 1e-04,
// while 0.00012 stays as it is, both forms being 7 characters. It adds no terminating zero, so the
// string ends at result.ptr.
std::string standardText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string ourText(double value) {
    char buffer[64];
    const auto result = pf::charconv::writeShortest(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(buffer, result.ptr);
}

// Text is compared, not values, so 0 and -0 stay apart. The table has numbers on both sides of the
// switch between fixed and scientific form, and both ends of the range.
TEST(FloatCharconv, WritesWhatTheStandardLibraryWrites) {
    const double table[] = {0.0,       -0.0,
                            1.0,       -1.0,
                            0.5,       0.1,
                            1.0 / 3,   100.0,
                            1234567.0, 1e15,
                            1e16,      1e20,
                            1e21,      1e23,
                            0.0001,    0.00012,
                            1e-5,      2.5e-7,
                            123.456,   99.99,
                            5e-324,    1.7976931348623157e308,
                            3.14159,   42.0,
                            1e100};
    for (double value : table)
        EXPECT_EQ(ourText(value), standardText(value)) << "value " << value;
}

TEST(FloatCharconv, WritesSeededRandomValuesAsTheStandardLibrary) {
    // A fixed seed, so a failing value comes up again on the next run.
    std::mt19937_64 random(20261224);
    std::uniform_real_distribution<double> fraction(0, 1);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 2000; ++i) {
        const double value = fraction(random) * std::pow(10.0, exponent(random));
        ASSERT_EQ(ourText(value), standardText(value)) << "value " << value;
        // Whole numbers too: value stays below 1e12 and this below 1e15, where a double still
        // holds every integer exactly.
        const double whole = std::floor(value * 1000);
        ASSERT_EQ(ourText(whole), standardText(whole)) << "value " << whole;
    }
}

TEST(FloatCharconv, RefusesABufferTooSmall) {
    char buffer[3];
    // 0.125 needs 5 characters and has 3. As with std::to_chars, the failure shows in the error
    // code and in a pointer to the buffer's end.
    const auto result = pf::charconv::writeShortest(buffer, buffer + sizeof buffer, 0.125);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

TEST(FloatCharconv, ReadsWhatTheStandardLibraryReads) {
    const char* table[] = {"0",
                           "-0",
                           "1",
                           "-1.5",
                           "0.1",
                           ".5",
                           "5.",
                           "1e5",
                           "1E-5",
                           "1e+5",
                           "2.5e-3x",
                           "12abc",
                           "1e",
                           "1e+",
                           "1.5e",
                           "-.25",
                           "007",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "1e-310",
                           ".",
                           "-",
                           "e5",
                           "",
                           "+1",
                           "0x10",
                           "123456789012345678901234567890",
                           "3.14159265358979323846",
                           "1..2",
                           "1.2.3"};
    for (const char* text : table) {
        const char* end = text + std::strlen(text);
        // Both start from the same -7 because from_chars leaves the value alone when nothing can
        // be read: after "." or "+1" the -7 must still be there.
        double expected = -7, ours = -7;
        const auto standard = std::from_chars(text, end, expected, std::chars_format::general);
        const auto result = pf::charconv::readDecimal(text, end, ours);
        EXPECT_EQ(result.ec, standard.ec) << "text \"" << text << "\"";
        // Where reading stops has to agree as well: "2.5e-3x" ends before the x, and "1e+" gives 1
        // and ends before the e, since an exponent without digits is no part of the number.
        EXPECT_EQ(result.ptr - text, standard.ptr - text) << "text \"" << text << "\"";
        EXPECT_EQ(ours, expected) << "text \"" << text << "\"";
    }
}

} // namespace
