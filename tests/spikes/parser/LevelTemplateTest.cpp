/*
 * Checks how a level template picks the random schedule for a score, without going through the
 * parser. Each schedule carries a distinct spike count or bonus type, which serves as a marker for
 * the one that was chosen. The other tests cover a level with no schedules and the default life of
 * a scripted bonus.
 */
#include "spikes/parser/LevelTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The constructor takes the bonuses before the spikes, the reverse of the order here. Count is
// left at its default.
LevelTemplate withSchedules(std::vector<RandomSpikesTemplate> spikes,
                            std::vector<RandomBonusesTemplate> bonuses) {
    LevelTemplate::Attributes attributes;
    attributes.random = true;
    attributes.form = 4;
    return LevelTemplate(attributes, {}, {}, false, std::move(bonuses), std::move(spikes), {1}, {101});
}

RandomBonusesTemplate bonusRange(unsigned type, unsigned minScore, unsigned maxScore) {
    return RandomBonusesTemplate({RandomBonusTemplate(type, 3, 1, 1)}, 1, minScore, maxScore);
}

TEST(LevelTemplateTest, OverlappingRangesGiveTheEarlierOne) {
    const LevelTemplate level =
        withSchedules({RandomSpikesTemplate(1, 10, 1, 1, {1}), RandomSpikesTemplate(5, 20, 2, 2, {1}),
                       RandomSpikesTemplate(3, 0, 3, 3, {1})},
                      {bonusRange(4, 5, 0), bonusRange(5, 1, 8)});
    // Ranges include both ends and the first match in the list wins. Score 10 lies in all three
    // ranges and gets the first, 11 falls to the second, and 21 is left to the third, whose end of
    // 0 leaves it open.
    const std::pair<unsigned, unsigned> spikes[] = {{1, 1},  {5, 1},  {10, 1}, {11, 2},
                                                    {20, 2}, {21, 3}, {500, 3}};
    for (const auto& [score, count] : spikes) {
        ASSERT_NE(level.getRSpikes(score), nullptr) << score;
        EXPECT_EQ(level.getRSpikes(score)->getMinSpikes(), count) << score;
    }
    EXPECT_EQ(level.getRSpikes(0), nullptr);
    EXPECT_EQ(level.getRBonuses(4)->getBonuses()[0].getType(), 5u);
    // Both ranges hold score 5; the one listed first wins, although the other starts lower.
    EXPECT_EQ(level.getRBonuses(5)->getBonuses()[0].getType(), 4u);
    EXPECT_EQ(level.getRBonuses(9)->getBonuses()[0].getType(), 4u);
    EXPECT_EQ(level.getRBonuses(0), nullptr);
}

TEST(LevelTemplateTest, ScoresAboveTheLastClosedRangeGetNothing) {
    const LevelTemplate level =
        withSchedules({RandomSpikesTemplate(1, 5, 1, 1, {1}), RandomSpikesTemplate(8, 9, 2, 2, {1})},
                      {bonusRange(0, 1, 25)});
    EXPECT_NE(level.getRSpikes(5), nullptr);
    EXPECT_EQ(level.getRSpikes(6), nullptr); // a gap between ranges
    EXPECT_NE(level.getRSpikes(9), nullptr);
    EXPECT_EQ(level.getRSpikes(10), nullptr);
    EXPECT_NE(level.getRBonuses(25), nullptr);
    EXPECT_EQ(level.getRBonuses(26), nullptr);
}

TEST(LevelTemplateTest, LevelWithoutSchedulesAnswersNothing) {
    const LevelTemplate level = withSchedules({}, {});
    EXPECT_FALSE(level.hasRSpikes());
    EXPECT_FALSE(level.hasRBonuses());
    EXPECT_EQ(level.getRSpikes(1), nullptr);
    EXPECT_EQ(level.getRBonuses(1), nullptr);
    EXPECT_EQ(level.getHit(1), nullptr);
    EXPECT_TRUE(level.isUnlimited());
}

// Only a life of 0 is replaced by 2. A life of 1 stays 1, so the default is not a minimum.
TEST(LevelTemplateTest, ScriptedBonusWithoutLifeGetsTheDefaultLife) {
    EXPECT_EQ(BonusTemplate(0, 0, 0, 0, 0).getLife(), 2u);
    EXPECT_EQ(BonusTemplate(0, 0, 0, 1, 0).getLife(), 1u);
    EXPECT_EQ(BonusTemplate(0, 0, 0, 7, 0).getLife(), 7u);
}

} // namespace
