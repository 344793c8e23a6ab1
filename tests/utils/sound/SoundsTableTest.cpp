/*
 * Checks the sound table and the lookups around it against values written out by hand. The first
 * two tests read the table itself: one compares the full id list, the other the settings of sample
 * rows and the music flag of every entry. The last two call the helpers that turn a score, an id
 * or an index into a sound id or a file path. The tests share no state, and a change to the table
 * means changing the literals here as well.
 */
#include "spikes/Sounds.h"

#include <gtest/gtest.h>

namespace {

// Vectors compare element by element, so a swapped pair fails just as a missing id does. A new
// sound has to be added here at its exact place.
TEST(Sounds, tableListsEveryIdInLoadingOrderWithTheMusicLast) {
    const std::vector<std::string> expected = {"click",
                                               "noClick",
                                               "startGame",
                                               "endGame",
                                               "hitSpike",
                                               "hitWall0",
                                               "hitWall5",
                                               "hitWall10",
                                               "hitWall15",
                                               "hitWall20",
                                               "hitWall25",
                                               "hitWall30",
                                               "hitWall35",
                                               "hitWall40",
                                               "hitWall45",
                                               "hitWall50",
                                               "hitWallExtra",
                                               "secondChance",
                                               "bonusHide",
                                               "bonusShow",
                                               "bonusCoinCollect",
                                               "bonusDeathCollect",
                                               "bonusSizeDownCollect",
                                               "bonusSizeUpCollect",
                                               "bonusSpeedDownCollect",
                                               "bonusSpeedUpCollect",
                                               "bonusStarCollect",
                                               "bonusTripleCollect",
                                               "wheelRotation",
                                               "wheelRuby",
                                               "income",
                                               "ambient1",
                                               "ambient2",
                                               "ambient3",
                                               "ambient4",
                                               "ambient5",
                                               "ambient6",
                                               "ambient7"};
    EXPECT_EQ(Sounds::getSoundIds(), expected);
    // The infos come from a separate call, so their number is checked too: 38, as in the list.
    ASSERT_EQ(Sounds::getSoundInfos().size(), expected.size());
}

TEST(Sounds, eachIdHasItsGroupVoicesLoopAndMinimumTime) {
    struct Row {
        const char* id;
        bool music;
        unsigned voices;
        bool loop;
        unsigned minTime;
    };
    // A sample rather than the full table: of the eleven numbered wall hits only 0, 25 and 50
    // stand here.
    const Row rows[] = {
        {"click", false, 5, false, 200},         {"noClick", false, 5, false, 200},
        {"startGame", false, 2, false, 200},     {"endGame", false, 2, false, 200},
        {"hitSpike", false, 2, false, 200},      {"hitWall0", false, 5, false, 0},
        {"hitWall25", false, 5, false, 0},       {"hitWall50", false, 5, false, 0},
        {"hitWallExtra", false, 5, false, 0},    {"secondChance", false, 1, false, 200},
        {"bonusHide", false, 3, false, 200},     {"bonusTripleCollect", false, 3, false, 200},
        {"wheelRotation", false, 2, false, 200}, {"wheelRuby", false, 2, false, 200},
        {"income", false, 1, false, 200},        {"ambient1", true, 1, true, 200},
        {"ambient7", true, 1, true, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const SoundInfo* info = nullptr;
        for (const SoundInfo& i : Sounds::getSoundInfos())
            if (i.id == r.id) info = &i;
        // The assertion leaves the test when an id is missing, so the lines below never
        // dereference a null pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->music, r.music);
        EXPECT_EQ(info->maxCount, r.voices);
        EXPECT_EQ(info->loop, r.loop);
        EXPECT_EQ(info->minTime, r.minTime);
        EXPECT_EQ(info->loopOffset, 0u);
    }
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test. This loop also covers the entries not sampled above.
    for (const SoundInfo& i : Sounds::getSoundInfos())
        EXPECT_EQ(i.music, i.id.rfind("ambient", 0) == 0) << i.id;
}

// Most scores round down to a multiple of five and stop at 50: 49 expects hitWall45, while 99 and
// 1234 both expect hitWall50. The scores 5, 50 and 100 expect hitWallExtra instead of a numbered
// sound.
TEST(Sounds, wallHitSoundFollowsTheScore) {
    const std::pair<unsigned, const char*> cases[] = {
        {1, "hitWall0"},   {4, "hitWall0"},       {5, "hitWallExtra"},  {6, "hitWall5"},   {9, "hitWall5"},
        {11, "hitWall10"}, {49, "hitWall45"},     {50, "hitWallExtra"}, {51, "hitWall50"}, {54, "hitWall50"},
        {99, "hitWall50"}, {100, "hitWallExtra"}, {1234, "hitWall50"}};
    for (const auto& [score, id] : cases)
        EXPECT_EQ(Sounds::getWallHitSound(score), id) << score;
}

// The index counts from zero while the names count from one, so 6 gives ambient7. Index 7, just
// past the last track, gives an empty string.
TEST(Sounds, filesAndMusicIds) {
    EXPECT_EQ(Sounds::getFile("click"), "sounds/click.mp3");
    EXPECT_EQ(Sounds::getAmbient(0), "ambient1");
    EXPECT_EQ(Sounds::getAmbient(6), "ambient7");
    EXPECT_EQ(Sounds::getAmbient(7), "");
}

} // namespace
