/*
 * Checks what the parser keeps from sound level files: attributes, ball templates, random
 * schedules and hit scripts, with their defaults, and how levels are ordered and found. config()
 * and randomLevel() build the text; Parsed reads it on construction and holds the parser, so the
 * levels a test looks at live as long as that object. Towards the end come refusals: a repeated
 * level id, a second read and a missing file.
 */
#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string STUFF = R"(<stuff themes="1,2" ball="101,102"/>)";

std::string config(const std::string& levels) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n<levels>\n" + levels +
           "</levels>\n</config>\n";
}

// The level is random, so a hit script in the body is skipped; tests of scripts write out their
// level by hand.
std::string randomLevel(unsigned id, const std::string& body = "") {
    return "<lvl id=\"" + std::to_string(id) + "\" type=\"0\" form=\"4\" random=\"true\">" + STUFF + body +
           "</lvl>\n";
}

// Parses into a fresh parser and fails the test with the reader's message when the text is refused.
struct Parsed {
    ConfigParser parser;
    std::string error;
    bool ok = false;

    // A fatal assertion cannot be used in a constructor, so a refused text is recorded as a
    // failure and the test goes on with an empty list.
    explicit Parsed(const std::string& text) {
        ok = parser.parse(text, "fixture.xml", error);
        EXPECT_TRUE(ok) << error;
    }
    const std::vector<LevelTemplate>& levels() const { return parser.getLevels(); }
};

TEST(ConfigParserTest, LevelWithoutIdEndsTheList) {
    // An empty id counts as none. The level with id 3 is sound, so its absence shows that reading
    // stopped and did not just skip one element.
    const std::string third[] = {R"(<lvl type="0" form="4">)", R"(<lvl id="" type="0" form="4">)"};
    for (const std::string& open : third) {
        Parsed p(config(randomLevel(0) + randomLevel(1) + open + STUFF + "</lvl>" + randomLevel(3)));
        ASSERT_EQ(p.levels().size(), 2u) << open;
        EXPECT_EQ(p.levels()[1].getId(), 1u);
        EXPECT_EQ(p.parser.getLevel(3), nullptr);
    }
}

TEST(ConfigParserTest, LevelsAfterTheEndAreNotCheckedEither) {
    // The broken level stands after the one without an id, so it is never read.
    Parsed p(config(randomLevel(0) + "<lvl type=\"0\"/>" + "<lvl id=\"2\" type=\"7\"/>"));
    // Neither the missing form and stuff of the second element nor figure type 7 of the third is
    // reported.
    EXPECT_EQ(p.levels().size(), 1u);
}

TEST(ConfigParserTest, ReadsLevelAttributesAndStuffInFileOrder) {
    // The element is named level here and lvl elsewhere; both are read. The lists are out of
    // numeric order and one has a space after its comma, so sorting them or stumbling over the
    // blank would show.
    Parsed p(config(R"(<level id="3" mode="4" type="1" form="5" count="20" random="true" lvlCost="400"
                        themeCost="200" ballCost="100" colour="red">
                      <!-- other elements and attributes are ignored -->
                      <music name="x"/>
                      <stuff themes="8, 7" ball="402,401,403"/>
                    </level>)"));
    ASSERT_EQ(p.levels().size(), 1u);
    const LevelTemplate& level = p.levels()[0];
    EXPECT_EQ(level.getId(), 3u);
    EXPECT_EQ(level.getMode(), 4u);
    EXPECT_EQ(level.getType(), 1u);
    EXPECT_EQ(level.getForm(), 5u);
    EXPECT_EQ(level.getCount(), 20u);
    EXPECT_FALSE(level.isUnlimited());
    EXPECT_TRUE(level.isRandom());
    EXPECT_EQ(level.getLevelCost(), 400u);
    EXPECT_EQ(level.getThemeCost(), 200u);
    EXPECT_EQ(level.getBallCost(), 100u);
    EXPECT_EQ(level.getStuffThemes(), std::vector<unsigned>({8, 7}));
    EXPECT_EQ(level.getStuffBalls(), std::vector<unsigned>({402, 401, 403}));
    EXPECT_FALSE(level.hasBalls());
    EXPECT_FALSE(level.hasRSpikes());
    EXPECT_FALSE(level.hasRBonuses());
    EXPECT_FALSE(level.hasHits());
}

TEST(ConfigParserTest, RandomFlagIsTrueOnlyForLowerCaseTrue) {
    // A level that is not random reads its hit scripts and skips the random schedules.
    const std::string body = R"(<randomSpikes score="1,0" spikes="1,1" sizes="1"/><hit id="1"/>)";
    // The body holds one element of each kind, so hasRSpikes() and hasHits() must come out
    // opposite for each flag.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"True", false}, {"1", false}, {"", false}};
    for (const auto& [flag, random] : cases) {
        Parsed p(config(std::string("<lvl id=\"0\" type=\"0\" form=\"4\" random=\"") + flag + "\">" + STUFF +
                        body + "</lvl>"));
        const LevelTemplate& level = p.levels().at(0);
        EXPECT_EQ(level.isRandom(), random) << flag;
        EXPECT_EQ(level.hasRSpikes(), random) << flag;
        EXPECT_EQ(level.hasHits(), !random) << flag;
    }
}

// The second ball leaves out speedMod and random and gets 0 and false. Values are compared
// exactly, so the reader must yield the same double as the literal.
TEST(ConfigParserTest, ReadsBallTemplates) {
    Parsed p(config(randomLevel(0, R"(<ball size="1.2" speed="1.15" speedMod="0.025" random="true"/>
                                      <ball size="0.8" speed="2" direction="-90"/>)")));
    const std::vector<BallTemplate>& balls = p.levels()[0].getBalls();
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0].getSize(), 1.2);
    EXPECT_EQ(balls[0].getSpeed(), 1.15);
    EXPECT_EQ(balls[0].getSpeedMod(), 0.025);
    EXPECT_TRUE(balls[0].isRandom());
    EXPECT_EQ(balls[1].getDirection(), -90);
    EXPECT_EQ(balls[1].getSpeedMod(), 0.0);
    EXPECT_FALSE(balls[1].isRandom());
}

TEST(ConfigParserTest, ReadsRandomSchedules) {
    Parsed p(config(randomLevel(0, R"(
        <randomSpikes score="2,9,100" spikes="3,5,7" sizes="0.5,1.5"/>
        <randomBonuses score="4,0" ids="0,10,11" probabilities="5,2,1,9" lifes="3,4,5,6" delay="2" max="3"/>)")));
    const LevelTemplate& level = p.levels()[0];
    ASSERT_EQ(level.getRSpikesList().size(), 1u);
    const RandomSpikesTemplate& spikes = level.getRSpikesList()[0];
    // Pairs take their first two items only.
    EXPECT_EQ(spikes.getMinScore(), 2u);
    EXPECT_EQ(spikes.getMaxScore(), 9u);
    EXPECT_FALSE(spikes.isNoMaxScoreLimit());
    EXPECT_EQ(spikes.getMinSpikes(), 3u);
    EXPECT_EQ(spikes.getMaxSpikes(), 5u);
    EXPECT_EQ(spikes.getSizes(), std::vector<double>({0.5, 1.5}));

    ASSERT_EQ(level.getRBonusesList().size(), 1u);
    const RandomBonusesTemplate& bonuses = level.getRBonusesList()[0];
    EXPECT_EQ(bonuses.getMinScore(), 4u);
    // A second score of 0 means no upper end: "4,0" runs from 4 on and is not taken for a reversed
    // range.
    EXPECT_TRUE(bonuses.isNoMaxScoreLimit());
    EXPECT_EQ(bonuses.getMax(), 3u);
    // One kind per id; surplus weights and lives are ignored.
    ASSERT_EQ(bonuses.getBonuses().size(), 3u);
    const unsigned types[] = {0, 10, 11};
    const double weights[] = {5, 2, 1};
    const unsigned lives[] = {3, 4, 5};
    // The i-th weight and life belong to the i-th id, so the fourth items, 9 and 6, have no owner.
    // The delay of 2 is written once and goes to each kind.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bonuses.getBonuses()[i].getType(), types[i]);
        EXPECT_EQ(bonuses.getBonuses()[i].getProbability(), weights[i]);
        EXPECT_EQ(bonuses.getBonuses()[i].getLife(), lives[i]);
        EXPECT_EQ(bonuses.getBonuses()[i].getDelay(), 2u);
    }
}

TEST(ConfigParserTest, ReadsHitScriptsWithDefaultLifeAndWholeSpikeSizes) {
    Parsed p(config(R"(<lvl id="0" type="0" form="4" random="false">)" + STUFF + R"(
        <hit id="1">
            <bonus type="0" x="-40" y="25" life="0" delay="1"/>
            <bonus type="4" x="10" y="-5" life="5"/>
            <spike size="1.7" side="3" x="12"/>
        </hit>
        <hit id="2"><spike size="1" side="0" x="0"/></hit>
    </lvl>)"));
    const LevelTemplate& level = p.levels()[0];
    EXPECT_TRUE(level.hasHits());
    ASSERT_NE(level.getHit(1), nullptr);
    const HitTemplate& hit = *level.getHit(1);
    EXPECT_EQ(hit.getId(), 1u);
    ASSERT_TRUE(hit.hasBonuses());
    ASSERT_EQ(hit.getBonuses().size(), 2u);
    EXPECT_EQ(hit.getBonuses()[0].getLife(), 2u); // life 0 in the file means the default life
    EXPECT_EQ(hit.getBonuses()[0].getX(), -40);
    EXPECT_EQ(hit.getBonuses()[0].getY(), 25);
    EXPECT_EQ(hit.getBonuses()[0].getDelay(), 1u);
    EXPECT_EQ(hit.getBonuses()[1].getLife(), 5u);
    EXPECT_EQ(hit.getBonuses()[1].getType(), 4u);
    ASSERT_EQ(hit.getSpikes().size(), 1u);
    // The fraction is cut, not rounded: 1.7 becomes 1.
    EXPECT_EQ(hit.getSpikes()[0].getSize(), 1.0);
    EXPECT_EQ(hit.getSpikes()[0].getSide(), 3u);
    EXPECT_EQ(hit.getSpikes()[0].getX(), 12u);
    EXPECT_FALSE(level.getHit(2)->hasBonuses());
    // Scripts apply to their exact score only.
    EXPECT_EQ(level.getHit(0), nullptr);
    EXPECT_EQ(level.getHit(3), nullptr);
}

// The later script replaces the earlier as a whole: three spikes are written under id 5, yet two
// remain. A repeated level id, by contrast, refuses the file.
TEST(ConfigParserTest, LaterHitWithTheSameIdReplacesTheEarlier) {
    Parsed p(config(R"(<lvl id="0" type="0" form="4">)" + STUFF + R"(
        <hit id="5"><spike size="1" side="0" x="0"/></hit>
        <hit id="5"><spike size="2" side="2" x="30"/><spike size="1" side="1" x="0"/></hit>
    </lvl>)"));
    const HitTemplate* hit = p.levels()[0].getHit(5);
    ASSERT_NE(hit, nullptr);
    ASSERT_EQ(hit->getSpikes().size(), 2u);
    EXPECT_EQ(hit->getSpikes()[0].getSide(), 2u);
    EXPECT_EQ(hit->getSpikes()[0].getX(), 30u);
    EXPECT_EQ(p.levels()[0].getHits().size(), 1u);
}

TEST(ConfigParserTest, OnlyTheSchedulesTheFlagSelectsAreRead) {
    // Each level carries a broken element of the other kind, which must not be looked at.
    Parsed p(config(randomLevel(0, R"(<hit id="1"><spike side="99" x="-3"/></hit>)") +
                    R"(<lvl id="1" type="0" form="4">)" + STUFF + R"(<randomSpikes score="1"/></lvl>)"));
    // If they were read, side 99 would refuse the first level and a score with one item the
    // second.
    ASSERT_EQ(p.levels().size(), 2u);
    EXPECT_FALSE(p.levels()[0].hasHits());
    EXPECT_FALSE(p.levels()[1].hasRSpikes());
}

TEST(ConfigParserTest, GetLevelFindsTheLevelWithTheId) {
    // The ids 4 and 2 differ from the positions 0 and 1, so a lookup by position would be caught.
    // The pointer returned leads into the list itself, not to a copy.
    Parsed p(config(randomLevel(4) + R"(<lvl id="2" type="0" form="6">)" + STUFF + "</lvl>"));
    ASSERT_NE(p.parser.getLevel(2), nullptr);
    EXPECT_EQ(p.parser.getLevel(2)->getForm(), 6u);
    EXPECT_EQ(p.parser.getLevel(4), &p.levels()[0]);
    EXPECT_EQ(p.parser.getLevel(0), nullptr);
}

TEST(ConfigParserTest, SecondLevelOfTheSameIdIsRefusedWhereItStands) {
    ConfigParser parser;
    std::string error;
    EXPECT_FALSE(
        parser.parse(config(randomLevel(4) + randomLevel(2) + randomLevel(2)), "fixture.xml", error));
    EXPECT_EQ(error.rfind("fixture.xml:6: level 2:", 0), 0u) << error;
}

TEST(ConfigParserTest, ReadsOnlyOnceAndKeepsTheFirstLevels) {
    Parsed p(config(randomLevel(0)));
    // The address is kept to show that a refused read leaves the list in place, so pointers taken
    // earlier stay valid.
    const LevelTemplate* first = &p.levels()[0];
    std::string error;
    // This text is sound by itself; it is refused because the parser already holds levels.
    EXPECT_FALSE(p.parser.parse(config(randomLevel(0) + randomLevel(1)), "second.xml", error));
    EXPECT_NE(error.find("second.xml"), std::string::npos) << error;
    ASSERT_EQ(p.levels().size(), 1u);
    EXPECT_EQ(&p.levels()[0], first);
}

TEST(ConfigParserTest, ParseFileNamesAMissingFile) {
    ConfigParser parser;
    std::string error;
    EXPECT_FALSE(parser.parseFile("/nonexistent/dir/config.xml", error));
    // With no file opened there is no line to name, so the path must identify the fault.
    EXPECT_NE(error.find("/nonexistent/dir/config.xml"), std::string::npos) << error;
    EXPECT_FALSE(parser.isLoaded());
}

} // namespace
