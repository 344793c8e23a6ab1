/*
 * Checks the form and the spread of random identifiers and integers by drawing many of them. Each
 * test first calls UUID::seed with a fixed number, so its statistical limits do not hang on what
 * earlier tests drew. The identifier tests collect the symbols they see in sets, and the integer
 * test counts how often each value comes up.
 */
#include "utils/UUID.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

namespace {

// Lower-case letters fail on purpose: identifiers must be written in upper case.
bool isUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

TEST(UUID, everyIdentifierHasTheVersionFourForm) {
    UUID::seed(7);
    constexpr int DRAWS = 20000;
    std::set<std::string> seen;
    // One set for each of the 36 character positions, filled over all draws, to show which symbols
    // can appear there.
    std::array<std::set<char>, 36> symbolsAt;
    for (int n = 0; n < DRAWS; ++n) {
        const std::string id = UUID::uuid();
        // Has to stop the test on a wrong length, because the fixed indexes below and symbolsAt
        // rely on exactly 36 characters.
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t i = 0; i < id.size(); ++i) {
            const std::size_t position = i + 1; // counted from 1
            // Positions 9, 14, 19 and 24 are indexes 8, 13, 18 and 23, which gives groups of 8, 4,
            // 4, 4 and 12 characters.
            if (position == 9 || position == 14 || position == 19 || position == 24) {
                ASSERT_EQ(id[i], '-') << id;
            } else {
                ASSERT_TRUE(isUpperHex(id[i])) << id;
            }
            symbolsAt[i].insert(id[i]);
        }
        // Index 14 opens the third group and holds the version digit; index 19 opens the fourth,
        // where the variant bits leave only 8, 9, A or B.
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_TRUE(std::string("89AB").find(id[19]) != std::string::npos) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so it reaches the number of draws only if no identifier came
    // twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(DRAWS));
    // Every free position takes all sixteen symbols; the variant position exactly its four.
    for (std::size_t i : {0u, 7u, 9u, 15u, 20u, 24u, 35u})
        EXPECT_EQ(symbolsAt[i].size(), 16u) << i;
    EXPECT_EQ(symbolsAt[19], (std::set<char>{'8', '9', 'A', 'B'}));
}

TEST(UUID, randomIntegerWithinRangeIsUniform) {
    UUID::seed(12345);
    constexpr int DRAWS = 400000;
    std::map<std::int64_t, int> counts;
    for (int n = 0; n < DRAWS; ++n)
        ++counts[UUID::randomIntegerWithinRange(0, 3)];
    // Four distinct integers with 0 as the lowest and 3 as the highest can only be 0, 1, 2 and 3,
    // so both bounds are included.
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 3);
    // Pearson's chi-square with 3 degrees of freedom; 16.27 is its 0.1 % tail.
    const double expected = DRAWS / 4.0;
    // With 100000 expected per value, a count of 100500 adds 500 * 500 / 100000 = 2.5 to the sum.
    double chi = 0;
    for (const auto& [value, count] : counts)
        chi += (count - expected) * (count - expected) / expected;
    EXPECT_LT(chi, 16.27);
}

TEST(UUID, rangeEdges) {
    UUID::seed(3);
    for (int n = 0; n < 1000; ++n) {
        const auto v = UUID::randomIntegerWithinRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
    }
    EXPECT_EQ(UUID::randomIntegerWithinRange(5, 5), 5);
    // Bounds in the wrong order give back the first argument.
    EXPECT_EQ(UUID::randomIntegerWithinRange(5, 1), 5);
}

TEST(UUID, identifiersDrawFromTheFirstRadixPlusOneSymbols) {
    UUID::seed(11);
    // The radix is the highest symbol index, not the number of symbols: 9 allows ten symbols and 0
    // allows one. Beyond the alphabet it is capped, so 200 still gives 62.
    const struct {
        unsigned radix;
        std::size_t symbols;
    } cases[] = {{0, 1}, {9, 10}, {15, 16}, {35, 36}, {61, 62}, {200, 62}};
    for (const auto& c : cases) {
        const std::string id = UUID::createRandomIdentifier(20000, c.radix);
        ASSERT_EQ(id.size(), 20000u);
        const std::set<char> used(id.begin(), id.end());
        EXPECT_EQ(used.size(), c.symbols) << c.radix;
        // A character outside the alphabet fails here as well, since find then returns npos, which
        // is larger than any symbol count.
        for (char s : used)
            EXPECT_LT(std::string(UUID::ALPHABET).find(s), c.symbols) << c.radix;
    }
    EXPECT_EQ(UUID::createRandomIdentifier(0), "");
}

} // namespace
