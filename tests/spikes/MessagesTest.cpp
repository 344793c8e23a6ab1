/*
 * Checks that the message keys are distinct strings and that the numbered level and achievement
 * keys come out in the expected form, with achievement numbers padded to two digits, so 7 gives
 * ACHIEV_07_TITLE.
 */
#include "spikes/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// insert() reports false for a text already in the set, so two constants sharing one text fail
// here.
TEST(Messages, everyConstantIsItsOwnKeyAndUnique) {
    std::set<std::string> seen;
    for (const char* key : Messages::ALL_KEYS)
        EXPECT_TRUE(seen.insert(key).second) << key;
    EXPECT_STREQ(Messages::SAVE_ME_TEXT, "SAVE_ME_TEXT");
    EXPECT_STREQ(Messages::RATE_NOT_NOW, "RATE_NOT_NOW");
}

TEST(Messages, patternsGiveLevelAndAchievementKeys) {
    EXPECT_EQ(Messages::levelTitle(0), "LEVEL_TITLE_0");
    EXPECT_EQ(Messages::levelTitle(6), Messages::LEVEL_TITLE_6);
    EXPECT_EQ(Messages::achievTitle(0), "ACHIEV_00_TITLE");
    EXPECT_EQ(Messages::achievTitle(7), "ACHIEV_07_TITLE");
    EXPECT_EQ(Messages::achievDescr(44), "ACHIEV_44_DESCR");
}

} // namespace
