/*
 * Draws many times from a weighted bonus group and compares the share of each kind with its
 * weight. The group builder makes schedules that differ only in their kinds and weights, and the
 * share counter seeds the shared generator before drawing, so every statistical check repeats
 * exactly from run to run. The remaining tests cover an empty group, repeatability by seed and the
 * score range a schedule applies to.
 */
#include "spikes/parser/RandomBonusesTemplate.h"

#include "spikes/Utils.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr int DRAWS = 100000;
// At 100 000 draws one standard deviation of a share is at most 0.0016; 0.01 is more than six of them.
constexpr double TOLERANCE = 0.01;

// The trailing 1, 1, 0 are the group's maximum, its lowest score and an open upper score; none of
// them matters to the draws tested here.
RandomBonusesTemplate group(const std::vector<std::pair<unsigned, double>>& kinds) {
    std::vector<RandomBonusTemplate> bonuses;
    for (const auto& [type, weight] : kinds)
        bonuses.emplace_back(type, 3, 1, weight);
    return RandomBonusesTemplate(std::move(bonuses), 1, 1, 0);
}

// Shares of each drawn kind over many draws; kNone counts the draws that gave no bonus.
constexpr int kNone = -1;
std::map<int, double> shares(const RandomBonusesTemplate& schedule, std::uint64_t seed) {
    Utils::seed(seed);
    std::map<int, double> counts;
    for (int i = 0; i < DRAWS; ++i) {
        const RandomBonusTemplate* bonus = schedule.getRandomizedBonus();
        // Adding 1/DRAWS each time makes the totals shares that sum to about 1. A kind never drawn
        // gets no key at all, so callers test absence with count(), while at() throws for a kind
        // that should have come up.
        counts[bonus ? static_cast<int>(bonus->getType()) : kNone] += 1.0 / DRAWS;
    }
    return counts;
}

TEST(RandomBonusesTemplateTest, WeightsAboveOneAreRelative) {
    const std::map<int, double> drawn = shares(group({{0, 5}, {10, 2}, {11, 1}}), 1234);
    EXPECT_NEAR(drawn.at(0), 5.0 / 8, TOLERANCE);
    EXPECT_NEAR(drawn.at(10), 2.0 / 8, TOLERANCE);
    EXPECT_NEAR(drawn.at(11), 1.0 / 8, TOLERANCE);
    EXPECT_EQ(drawn.count(kNone), 0u);
}

TEST(RandomBonusesTemplateTest, WeightsBelowOneAreChancesAndTheRestIsNoBonus) {
    // The weights sum to 0.5, below one, so they are taken as plain chances and the other half of
    // the draws yields null.
    const std::map<int, double> drawn = shares(group({{2, 0.2}, {3, 0.3}}), 99);
    EXPECT_NEAR(drawn.at(kNone), 0.5, TOLERANCE);
    EXPECT_NEAR(drawn.at(2), 0.2, TOLERANCE);
    EXPECT_NEAR(drawn.at(3), 0.3, TOLERANCE);
}

TEST(RandomBonusesTemplateTest, SingleKindIsAlwaysDrawn) {
    const RandomBonusesTemplate schedule = group({{0, 1}});
    Utils::seed(7);
    for (int i = 0; i < 1000; ++i) {
        const RandomBonusTemplate* bonus = schedule.getRandomizedBonus();
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->getType(), 0u);
        // The result points into the schedule's own list rather than to a copy, so it must not
        // outlive the schedule.
        EXPECT_EQ(bonus, &schedule.getBonuses()[0]);
    }
}

TEST(RandomBonusesTemplateTest, KindWithoutWeightIsNotDrawn) {
    const std::map<int, double> drawn = shares(group({{4, 1}, {11, 0}, {5, 1}}), 5);
    EXPECT_EQ(drawn.count(11), 0u);
    EXPECT_NEAR(drawn.at(4), 0.5, TOLERANCE);
    EXPECT_NEAR(drawn.at(5), 0.5, TOLERANCE);
}

TEST(RandomBonusesTemplateTest, EmptyGroupGivesNothing) {
    const RandomBonusesTemplate schedule(std::vector<RandomBonusTemplate>{}, 1, 1, 0);
    EXPECT_EQ(schedule.getRandomizedBonus(), nullptr);
}

TEST(RandomBonusesTemplateTest, SameSeedRepeatsTheDraws) {
    const RandomBonusesTemplate schedule = group({{0, 1}, {4, 3}, {5, 4}});
    // The draw is dereferenced unchecked: the weights 1, 3 and 4 sum to 8, which leaves no share
    // for a null result.
    auto sequence = [&](std::uint64_t seed) {
        Utils::seed(seed);
        std::vector<unsigned> types;
        for (int i = 0; i < 200; ++i)
            types.push_back(schedule.getRandomizedBonus()->getType());
        return types;
    };
    EXPECT_EQ(sequence(42), sequence(42));
    EXPECT_NE(sequence(42), sequence(43));
}

TEST(RandomBonusesTemplateTest, ScoreRangeIncludesBothBoundsAndZeroUpperIsOpen) {
    const RandomBonusesTemplate closed(std::vector<RandomBonusTemplate>{}, 1, 6, 30);
    EXPECT_FALSE(closed.containsScore(5));
    EXPECT_TRUE(closed.containsScore(6));
    EXPECT_TRUE(closed.containsScore(30));
    EXPECT_FALSE(closed.containsScore(31));
    const RandomBonusesTemplate open(std::vector<RandomBonusTemplate>{}, 1, 31, 0);
    EXPECT_TRUE(open.isNoMaxScoreLimit());
    EXPECT_FALSE(open.containsScore(30));
    // 4294967295 is the largest 32-bit unsigned value, so an open range has no hidden cap.
    EXPECT_TRUE(open.containsScore(4294967295u));
}

} // namespace
