/*
 * Checks the level configuration in the source tree against a table of expected values written out
 * by hand. The fixture parses the file once and all tests read that one parser, each first
 * requiring that the load succeeded. Spike and bonus schedules are turned back into text and
 * compared with the table's strings, so one comparison covers ranges, counts, kinds, weights and
 * their order. The remaining tests look schedules up by score, at range boundaries and at score
 * zero, and draw spike counts repeatedly to see which values come out.
 */
#include "spikes/parser/ConfigParser.h"

#include "spikes/Utils.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The shipped levels as the game's design tables write them, typed in here independently of the file.
struct ShippedLevel {
    unsigned id, type, form, lvlCost, themeCost, ballCost;
    // Order counts, since the list is compared as a vector: level 3 expects 8 before 7.
    std::vector<unsigned> themes;
    unsigned firstBall, secondBall; // the rest run on to (id + 1)·100 + 10
    double size, speed, speedMod;
    // Compared character by character with what describeSpikes builds, so the spacing and the "; "
    // between ranges are part of the expectation.
    const char* spikes; // "from–to: least–most" ranges, "up" for no upper bound
    double spikeSize;
    // Must match describeBonuses exactly: ". " between groups, ", " between kinds, and weights in
    // the stream's shortest form, 0.5 or 1.
    const char* bonuses; // "from–to: kind (weight), …" groups
};

// Rows stand in the order the parser must return the levels, because the first test pairs them by
// index.
const ShippedLevel LEVELS[] = {
    {0,
     0,
     4,
     0,
     50,
     25,
     {1, 2},
     101,
     102,
     0.9,
     0.9,
     0.015,
     "1-5: 1; 6-10: 2; 11-20: 2-3; 21-30: 3; 31-up: 3-5",
     1,
     "1-25: 0 (1). 26-up: 0 (5), 10 (2), 11 (1)"},
    {1,
     0,
     5,
     200,
     100,
     50,
     {3, 4},
     201,
     202,
     1,
     1.1,
     0.025,
     "1-3: 1; 4-6: 2; 7-10: 2-3; 11-15: 3; 16-up: 3-4",
     1.25,
     "1-5: 0 (1). 6-30: 0 (1), 4 (3), 5 (4). 31-up: 0 (1), 4 (3), 5 (3), 10 (1), 11 (0.5)"},
    {2,
     0,
     6,
     300,
     150,
     75,
     {5, 6},
     301,
     302,
     1.2,
     1.15,
     0.025,
     "1-3: 1; 4-8: 2-3; 9-15: 3-4; 16-up: 4-6",
     1.5,
     "1-5: 0 (1). 6-30: 0 (1), 2 (0.5), 3 (0.5), 4 (3), 5 (4). "
     "31-up: 0 (1), 2 (0.5), 3 (0.5), 4 (3), 5 (3), 10 (1), 11 (0.5)"},
    {3,
     0,
     8,
     400,
     200,
     100,
     {8, 7},
     402,
     401,
     1.3,
     1.3,
     0.03,
     "1-3: 1; 4-8: 2-3; 9-12: 3-4; 13-up: 3-6",
     3,
     "1-5: 0 (1), 3 (2). 6-45: 0 (1), 2 (4), 3 (4), 4 (0.5), 5 (0.5). "
     "46-up: 0 (1), 2 (2), 3 (2), 4 (0.5), 5 (0.5), 10 (1), 11 (0.5)"},
    {4,
     2,
     8,
     500,
     250,
     125,
     {9, 10},
     501,
     502,
     0.9,
     1,
     0.035,
     "1-1: 1; 2-4: 2-3; 5-9: 3-4; 10-up: 3-5",
     1,
     "1-5: 0 (1), 1 (1). 6-50: 0 (1), 1 (2), 4 (1), 5 (1). 51-up: 0 (1), 1 (2), 4 (1), 5 (1), 10 (1), 11 "
     "(0.5)"},
    {5,
     2,
     4,
     600,
     300,
     150,
     {11, 12},
     601,
     602,
     0.8,
     1,
     0.035,
     "1-1: 1; 2-4: 2-3; 5-9: 3-4; 10-up: 3-5",
     1,
     "1-5: 5 (1), 1 (2). 6-50: 1 (2), 2 (2), 3 (2), 5 (3). 51-up: 1 (2), 2 (2), 3 (2), 5 (3), 10 (1), 11 "
     "(0.5)"},
    {6,
     2,
     3,
     700,
     350,
     175,
     {13, 14},
     701,
     702,
     0.9,
     0.9,
     0.035,
     "1-1: 1; 2-4: 2-3; 5-9: 3; 10-up: 3-4",
     0.8,
     "1-5: 1 (1), 3 (1), 5 (1). 6-40: 1 (1), 2 (1), 3 (1), 4 (1), 5 (1). "
     "41-up: 1 (1), 2 (1), 3 (1), 4 (1), 5 (1), 10 (1), 11 (0.5)"},
};

// An upper bound of 0 means the range is open: range(31, 0) gives "31-up", range(6, 10) gives
// "6-10".
std::string range(unsigned from, unsigned to) {
    return std::to_string(from) + "-" + (to == 0 ? std::string("up") : std::to_string(to));
}

// Ranges are written in the order the parser holds them, so a reordered schedule fails too. A
// range 11 to 20 with 2 to 3 spikes becomes "11-20: 2-3".
std::string describeSpikes(const LevelTemplate& level) {
    std::string text;
    for (const RandomSpikesTemplate& s : level.getRSpikesList()) {
        if (!text.empty()) text += "; ";
        text += range(s.getMinScore(), s.getMaxScore()) + ": " + std::to_string(s.getMinSpikes());
        // A fixed count is written once: least 3 and most 3 give "3", not "3-3".
        if (s.getMaxSpikes() != s.getMinSpikes()) text += "-" + std::to_string(s.getMaxSpikes());
    }
    return text;
}

// Uses a stream rather than std::to_string because the weights are fractional: the stream prints
// 0.5 as "0.5", where to_string would give "0.500000".
std::string describeBonuses(const LevelTemplate& level) {
    std::ostringstream text;
    bool firstGroup = true;
    for (const RandomBonusesTemplate& group : level.getRBonusesList()) {
        text << (firstGroup ? "" : ". ") << range(group.getMinScore(), group.getMaxScore()) << ": ";
        firstGroup = false;
        bool firstKind = true;
        for (const RandomBonusTemplate& kind : group.getBonuses()) {
            text << (firstKind ? "" : ", ") << kind.getType() << " (" << kind.getProbability() << ")";
            firstKind = false;
        }
    }
    return text.str();
}

class ShippedConfigTest : public testing::Test {
  protected:
    // Runs once, before the suite's first test. The result and error text are kept in statics so
    // that SetUp can report a failed load in every test.
    static void SetUpTestSuite() {
        parser_ = new ConfigParser();
        loaded_ = parser_->parseFile(std::string(BRIMVEX_SOURCE_DIR) + "/res/config.xml", error_);
    }
    static void TearDownTestSuite() { delete parser_; }
    // A fatal failure here makes GoogleTest skip the test body, so no test reads levels from a
    // failed load.
    void SetUp() override { ASSERT_TRUE(loaded_) << error_; }

    // The id must be one the parser found, as the result is dereferenced directly.
    static const LevelTemplate& level(unsigned id) { return *parser_->getLevel(id); }

    static inline ConfigParser* parser_ = nullptr;
    static inline bool loaded_ = false;
    static inline std::string error_;
};

TEST_F(ShippedConfigTest, HasTheSevenLevelsInOrderWithTheirAttributes) {
    // Fatal on a mismatch, so the loop below can't index past the parsed levels.
    ASSERT_EQ(parser_->getLevels().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const ShippedLevel& want = LEVELS[i];
        const LevelTemplate& got = parser_->getLevels()[i];
        SCOPED_TRACE("level " + std::to_string(want.id));
        EXPECT_EQ(got.getId(), want.id);
        EXPECT_EQ(got.getMode(), 0u);
        EXPECT_EQ(got.getType(), want.type);
        EXPECT_EQ(got.getForm(), want.form);
        EXPECT_EQ(got.getCount(), 0u);
        EXPECT_TRUE(got.isUnlimited());
        EXPECT_TRUE(got.isRandom());
        EXPECT_FALSE(got.hasHits());
        EXPECT_EQ(got.getLevelCost(), want.lvlCost);
        EXPECT_EQ(got.getThemeCost(), want.themeCost);
        EXPECT_EQ(got.getBallCost(), want.ballCost);
        EXPECT_EQ(got.getStuffThemes(), want.themes);
        // The first two balls are listed apart because level 3 swaps them: it expects 402, 401,
        // then 403 up to 410.
        std::vector<unsigned> balls = {want.firstBall, want.secondBall};
        for (unsigned n = 3; n <= 10; ++n)
            balls.push_back((want.id + 1) * 100 + n);
        EXPECT_EQ(got.getStuffBalls(), balls);
    }
}

TEST_F(ShippedConfigTest, EachLevelHasOneRandomBall) {
    for (const ShippedLevel& want : LEVELS) {
        SCOPED_TRACE("level " + std::to_string(want.id));
        const LevelTemplate& got = level(want.id);
        // Fatal so that the [0] accesses below have an element to read.
        ASSERT_EQ(got.getBalls().size(), 1u);
        EXPECT_DOUBLE_EQ(got.getBalls()[0].getSize(), want.size);
        EXPECT_DOUBLE_EQ(got.getBalls()[0].getSpeed(), want.speed);
        EXPECT_DOUBLE_EQ(got.getBalls()[0].getSpeedMod(), want.speedMod);
        EXPECT_TRUE(got.getBalls()[0].isRandom());
    }
}

TEST_F(ShippedConfigTest, SchedulesMatchTheDesignTables) {
    for (const ShippedLevel& want : LEVELS) {
        SCOPED_TRACE("level " + std::to_string(want.id));
        const LevelTemplate& got = level(want.id);
        // One side is a std::string, so this compares text, not pointers.
        EXPECT_EQ(describeSpikes(got), want.spikes);
        for (const RandomSpikesTemplate& s : got.getRSpikesList()) {
            EXPECT_EQ(s.getSizes(), std::vector<double>({want.spikeSize}));
        }
        EXPECT_EQ(describeBonuses(got), want.bonuses);
        for (const RandomBonusesTemplate& group : got.getRBonusesList()) {
            EXPECT_EQ(group.getMax(), 1u);
            for (const RandomBonusTemplate& kind : group.getBonuses()) {
                EXPECT_EQ(kind.getLife(), 3u);
                EXPECT_EQ(kind.getDelay(), 1u);
            }
        }
    }
}

// The ranges in the table start at score 1, so a lookup at 0 must find nothing rather than fall
// into the first range.
TEST_F(ShippedConfigTest, ScoreZeroHasNoScheduleOnAnyLevel) {
    for (const LevelTemplate& got : parser_->getLevels()) {
        EXPECT_EQ(got.getRSpikes(0), nullptr) << got.getId();
        EXPECT_EQ(got.getRBonuses(0), nullptr) << got.getId();
    }
}

TEST_F(ShippedConfigTest, FirstLevelSpikeCountsByScore) {
    const LevelTemplate& city = level(0);
    Utils::seed(77);
    ASSERT_NE(city.getRSpikes(1), nullptr);
    // At score 1 the least and most counts are both 1, so no draw may differ.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(city.getRSpikes(1)->getSpikes(), 1u);
    // 31 is the first score of the open range, and 4294967295 is the largest 32-bit unsigned
    // value: the stored upper bound of 0 must not be taken as a real limit.
    for (unsigned score : {31u, 32u, 1000u, 4294967295u}) {
        const RandomSpikesTemplate* schedule = city.getRSpikes(score);
        ASSERT_NE(schedule, nullptr) << score;
        EXPECT_EQ(schedule->getMinScore(), 31u) << score;
        std::set<unsigned> seen;
        // Enough draws for each of 3, 4 and 5 to turn up; the set then shows both that none is
        // missing and that nothing falls outside.
        for (int i = 0; i < 300; ++i)
            seen.insert(schedule->getSpikes());
        EXPECT_EQ(seen, std::set<unsigned>({3, 4, 5})) << score;
    }
}

TEST_F(ShippedConfigTest, LastLevelBonusKindsByScore) {
    const LevelTemplate& pole = level(6);
    // Collects the kinds into a set, so order and weights play no part here. The score must lie in
    // some group, since the lookup is dereferenced unchecked.
    auto kindsAt = [&](unsigned score) {
        std::set<unsigned> kinds;
        for (const RandomBonusTemplate& kind : pole.getRBonuses(score)->getBonuses())
            kinds.insert(kind.getType());
        return kinds;
    };
    for (unsigned score = 1; score <= 5; ++score)
        EXPECT_EQ(kindsAt(score), std::set<unsigned>({1, 3, 5}));
    // Both ends of the middle group are inclusive: 6 already belongs to it and 40 still does,
    // while 41 below falls in the last group.
    EXPECT_EQ(pole.getRBonuses(6)->getMinScore(), 6u);
    EXPECT_EQ(pole.getRBonuses(40)->getMaxScore(), 40u);
    EXPECT_EQ(kindsAt(6), std::set<unsigned>({1, 2, 3, 4, 5}));
    for (unsigned score : {41u, 100u, 100000u}) {
        EXPECT_EQ(kindsAt(score), std::set<unsigned>({1, 2, 3, 4, 5, 10, 11})) << score;
    }
    // The last level offers no coin bonus at any score.
    for (const RandomBonusesTemplate& group : pole.getRBonusesList()) {
        for (const RandomBonusTemplate& kind : group.getBonuses())
            EXPECT_NE(kind.getType(), 0u);
    }
}

} // namespace
