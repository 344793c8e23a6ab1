/*
 * Pins down how attribute text turns into numbers, flags and lists. Unsigned and signed reading
 * never fail on the texts tried here: they drop fractions, wrap at 32 bits and give 0 for text
 * that is no number. Reading a real keeps the difference by returning NaN, and the list readers
 * return no value for empty text.
 */
#include "spikes/parser/ConfigValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

struct UnsignedCase {
    const char* text;
    std::uint32_t expected;
};

// Text with anything left over after the number, such as 12abc, gives 0 and not 12. Exponents and
// hexadecimal are accepted. Larger values are taken modulo 4294967296, so 4294967297 becomes 1,
// while infinite results such as 1e400 become 0.
TEST(ConfigValueTest, UnsignedDropsFractionsAndWrapsNegatives) {
    const UnsignedCase cases[] = {
        {"5", 5u},
        {"1.7", 1u},
        {"0.999", 0u},
        {"-1", 4294967295u},
        {"-1.5", 4294967295u}, // the fraction goes first, then -1 wraps
        {"-2", 4294967294u},
        {"4294967296", 0u},
        {"4294967297", 1u},
        {"", 0u},
        {"   ", 0u},
        {"abc", 0u},
        {"12abc", 0u},
        {" 7 ", 7u},
        {"+8", 8u},
        {"1e3", 1000u},
        {"0x10", 16u},
        {"Infinity", 0u},
        {"1e400", 0u},
        {"nan", 0u},
        {"inf", 0u},
    };
    for (const UnsignedCase& c : cases) {
        EXPECT_EQ(ConfigValue::readUnsigned(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(ConfigValueTest, IntegerKeepsTheSignAndWrapsAtThirtyTwoBits) {
    // 2147483648 is one too many for the signed range and wraps to the lowest value. That value is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"-1", -1},
        {"-3.9", -3},
        {"3.9", 3},
        {"90", 90},
        {"", 0},
        {"x", 0},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},
        {"4294967295", -1},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ConfigValue::readInteger(text), expected) << "text \"" << text << "\"";
    }
}

// NaN is unequal to itself, so it has to be tested with isnan. A number too small for a double
// becomes 0 and is not treated as bad text.
TEST(ConfigValueTest, RealIsZeroWhenEmptyAndNotANumberWhenNotNumeric) {
    EXPECT_EQ(ConfigValue::readReal(""), 0.0);
    EXPECT_EQ(ConfigValue::readReal(" 1.25 "), 1.25);
    EXPECT_EQ(ConfigValue::readReal("-0.5"), -0.5);
    EXPECT_EQ(ConfigValue::readReal(".5"), 0.5);
    EXPECT_EQ(ConfigValue::readReal("1e-400"), 0.0);
    EXPECT_TRUE(std::isnan(ConfigValue::readReal("fast")));
    EXPECT_TRUE(std::isnan(ConfigValue::readReal("1,5")));
    EXPECT_TRUE(std::isnan(ConfigValue::readReal("1.5.2")));
    EXPECT_TRUE(std::isinf(ConfigValue::readReal("-Infinity")));
}

// Surrounding spaces make the flag false, whereas the number readers ignore them.
TEST(ConfigValueTest, BooleanIsTrueOnlyForLowerCaseTrue) {
    EXPECT_TRUE(ConfigValue::readBoolean("true"));
    for (const char* text : {"True", "TRUE", "1", "yes", "", " true", "true "}) {
        EXPECT_FALSE(ConfigValue::readBoolean(text)) << "text \"" << text << "\"";
    }
}

TEST(ConfigValueTest, ListsSplitAtCommasAndReadEmptyItemsAsZero) {
    using List = std::vector<std::uint32_t>;
    EXPECT_EQ(ConfigValue::readUnsignedList("1, 2 ,3"), List({1, 2, 3}));
    EXPECT_EQ(ConfigValue::readUnsignedList("1,,2"), List({1, 0, 2}));
    EXPECT_EQ(ConfigValue::readUnsignedList("1,"), List({1, 0}));
    EXPECT_EQ(ConfigValue::readUnsignedList("7"), List({7}));
    EXPECT_EQ(ConfigValue::readUnsignedList("-1,2.9"), List({4294967295u, 2}));
    EXPECT_EQ(ConfigValue::readUnsignedList(" "), List({0}));
    // No text is no list, which the reader tells apart from a list of zeros.
    EXPECT_EQ(ConfigValue::readUnsignedList(""), std::nullopt);
    EXPECT_EQ(ConfigValue::readRealList(""), std::nullopt);

    // The bad item stays in the list as NaN, so the items keep their positions.
    const std::optional<std::vector<double>> reals = ConfigValue::readRealList("0.5, 1.25,x");
    ASSERT_TRUE(reals.has_value());
    ASSERT_EQ(reals->size(), 3u);
    EXPECT_EQ((*reals)[0], 0.5);
    EXPECT_EQ((*reals)[1], 1.25);
    EXPECT_TRUE(std::isnan((*reals)[2]));
}

} // namespace
