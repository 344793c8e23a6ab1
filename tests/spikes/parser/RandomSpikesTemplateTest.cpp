/*
 * Checks that a spike schedule draws its count evenly between two inclusive bounds, picks its size
 * evenly from a list, and applies to an inclusive score range. Seeds are fixed before the draws,
 * so the measured shares are repeatable.
 */
#include "spikes/parser/RandomSpikesTemplate.h"

#include "spikes/Utils.h"

#include <gtest/gtest.h>

#include <map>

namespace {

constexpr int DRAWS = 60000;
// One standard deviation of a third at 60 000 draws is about 0.0019.
constexpr double TOLERANCE = 0.012;

TEST(RandomSpikesTemplateTest, SpikeCountIsUniformOverBothBounds) {
    // The arguments are lowest score, highest score (0 for open), fewest spikes, most spikes and
    // the sizes.
    const RandomSpikesTemplate schedule(31, 0, 3, 5, {1});
    Utils::seed(2024);
    std::map<unsigned, int> counts;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[schedule.getSpikes()];
    // This must come before the loop below, because counts[spikes] would insert a missing key and
    // hide the gap.
    ASSERT_EQ(counts.size(), 3u); // only 3, 4 and 5
    for (unsigned spikes = 3; spikes <= 5; ++spikes) {
        EXPECT_NEAR(counts[spikes] / double(DRAWS), 1.0 / 3, TOLERANCE) << spikes;
    }
}

TEST(RandomSpikesTemplateTest, EqualBoundsGiveThatCount) {
    const RandomSpikesTemplate schedule(1, 5, 1, 1, {1});
    Utils::seed(3);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(schedule.getSpikes(), 1u);
}

TEST(RandomSpikesTemplateTest, SizeIsOneOfTheListEachEquallyLikely) {
    const RandomSpikesTemplate schedule(1, 0, 1, 1, {0.5, 1.25, 2});
    Utils::seed(11);
    // Doubles work as keys here because 0.5, 1.25 and 2 are exact in binary and are looked up by
    // the same values.
    std::map<double, int> counts;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[schedule.getSize()];
    ASSERT_EQ(counts.size(), 3u);
    for (double size : {0.5, 1.25, 2.0})
        EXPECT_NEAR(counts[size] / double(DRAWS), 1.0 / 3, TOLERANCE) << size;
}

TEST(RandomSpikesTemplateTest, ScoreRangeIncludesBothBoundsAndZeroUpperIsOpen) {
    const RandomSpikesTemplate closed(11, 20, 2, 3, {1});
    EXPECT_FALSE(closed.containsScore(10));
    EXPECT_TRUE(closed.containsScore(11));
    EXPECT_TRUE(closed.containsScore(20));
    EXPECT_FALSE(closed.containsScore(21));
    const RandomSpikesTemplate open(31, 0, 3, 5, {1});
    EXPECT_TRUE(open.containsScore(31));
    EXPECT_TRUE(open.containsScore(1000000));
    EXPECT_FALSE(open.containsScore(0));
}

} // namespace
