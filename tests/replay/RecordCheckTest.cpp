// Rounds recorded by an earlier build and kept beside this test: played again through the replay module
// alone, each must end with the score, frames and reward that build recorded; a record whose end was
// changed, or whose turns were cut short, must not pass.
#include "replay/RecordCheck.h"
#include "replay/HeadlessRound.h"
#include "replay/ReplayFile.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct Kept {
    const char* file;
    unsigned level, score, frames, reward;
    bool secondChance;
};
// The figures the recording build printed for these rounds (sim --bot --revive, then replay --check).
constexpr Kept KEPT[] = {
    {"level0-revived.bvr", 0, 83, 3420, 19, true},
    {"level2.bvr", 2, 54, 2649, 15, true},
    {"level4.bvr", 4, 445, 18271, 102, true},
    {"level6.bvr", 6, 17, 2689, 15, true},
};

class RecordCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(parser_.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error)) << error;
        Resources::reset();
        Resources::setRoot(BRIMVEX_RES_DIR);
        HeadlessRound::loadPictures();
        HeadlessRound::silenceSounds();
    }
    void TearDown() override {
        SoundManager::setInstance(nullptr);
        Resources::reset();
    }

    ReplayRecord read(const Kept& kept) {
        ReplayRecord record;
        std::string error;
        const std::string path = std::string(BRIMVEX_SOURCE_DIR) + "/tests/replay/fixtures/" + kept.file;
        EXPECT_TRUE(ReplayFile::read(path, record, error)) << path << ": " << error;
        return record;
    }
    RecordCheck::Outcome check(const ReplayRecord& record) {
        const LevelTemplate* level = parser_.getLevel(record.level);
        EXPECT_NE(level, nullptr);
        RecordCheck round(*level, record);
        return round.play();
    }

    ConfigParser parser_;
};

TEST_F(RecordCheckTest, keptRoundsEndAsTheyWereRecorded) {
    for (const Kept& kept : KEPT) {
        const ReplayRecord record = read(kept);
        ASSERT_EQ(record.level, kept.level) << kept.file;
        EXPECT_EQ(record.secondChance.has_value(), kept.secondChance) << kept.file;
        const RecordCheck::Outcome o = check(record);
        EXPECT_TRUE(o.ended) << kept.file;
        EXPECT_TRUE(o.matches) << kept.file;
        EXPECT_EQ(o.replayed.score, kept.score) << kept.file;
        EXPECT_EQ(o.replayed.frames, kept.frames) << kept.file;
        EXPECT_EQ(o.replayed.reward, kept.reward) << kept.file;
    }
}

TEST_F(RecordCheckTest, aChangedEndOrCutTurnsDoNotPass) {
    const ReplayRecord kept = read(KEPT[2]);
    struct Change {
        const char* what;
        std::function<void(ReplayRecord&)> apply;
    } changes[] = {
        {"a higher score", [](ReplayRecord& r) { ++r.score; }},
        {"more frames", [](ReplayRecord& r) { ++r.frames; }},
        {"a bigger reward", [](ReplayRecord& r) { ++r.reward; }},
        {"turns cut to a third", [](ReplayRecord& r) { r.turns.resize(r.turns.size() / 3); }},
        {"the second chance declined", [](ReplayRecord& r) { r.secondChance->accepted = false; }},
    };
    for (const Change& c : changes) {
        ReplayRecord record = kept;
        c.apply(record);
        EXPECT_FALSE(check(record).matches) << c.what;
    }
}

} // namespace
