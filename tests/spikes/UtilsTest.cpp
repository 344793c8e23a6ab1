/*
 * Checks the random draws of Utils and its wrap-around index steps. The random tests seed the
 * generator first, so their draws repeat from run to run and a failure can be reproduced.
 */
#include "spikes/Utils.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(Utils, getRandomHitsEveryValueEquallyOften) {
    Utils::seed(42);
    for (unsigned i = 0; i < 1000; ++i) {
        EXPECT_EQ(Utils::getRandom(0, 0), 0u); // −0.5 rounds up to 0
        EXPECT_EQ(Utils::getRandom(3, 3), 3u);
    }
    // The map gains a key only when that value is drawn, so exactly three keys within 2 to 4 prove
    // that both ends come up.
    std::map<unsigned, int> counts;
    const int draws = 60000;
    for (int i = 0; i < draws; ++i)
        ++counts[Utils::getRandom(2, 4)];
    ASSERT_EQ(counts.size(), 3u);
    for (auto [value, n] : counts) {
        EXPECT_GE(value, 2u);
        EXPECT_LE(value, 4u);
        // Binomial sd is about 115 here; 5 sd either way.
        EXPECT_NEAR(n, draws / 3.0, 600) << value;
    }
}

TEST(Utils, getRandomNumberUsesTheLargerBound) {
    Utils::seed(7);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Utils::getRandomNumber(5, 2), 5);
    // The larger bound itself is excluded here, unlike in getRandom.
    for (int i = 0; i < 1000; ++i) {
        double v = Utils::getRandomNumber(1, 3);
        EXPECT_GE(v, 1);
        EXPECT_LT(v, 3);
    }
}

TEST(Utils, cyclicIndices) {
    EXPECT_EQ(Utils::getNextIndex(4, 5), 0);
    EXPECT_EQ(Utils::getNextIndex(2, 5), 3);
    // A plain (7 + 1) % 5 would give 3.
    EXPECT_EQ(Utils::getNextIndex(7, 5), 0);
    EXPECT_EQ(Utils::getPrevIndex(0, 5), 4);
    EXPECT_EQ(Utils::getPrevIndex(3, 5), 2);
}

TEST(Utils, aSeedRepeatsTheSequence) {
    Utils::seed(123);
    unsigned a[5];
    for (auto& v : a)
        v = Utils::getRandom(0, 1000000);
    Utils::seed(123);
    for (auto v : a)
        EXPECT_EQ(Utils::getRandom(0, 1000000), v);
}

} // namespace
