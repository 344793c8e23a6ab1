/*
 * Feeds broken level files to the parser and checks that each is refused as a whole, with one
 * message that begins with the file name and the line. document() wraps attributes, a stuff
 * element and a body in a small config with fixed line numbers, so a case can state where its
 * fault must be reported. The table of cases runs through one parameterised test; the plain tests
 * after it cover accepted limits, side counts and skins without a picture. Each text gets its own
 * parser, since a loaded one refuses to read again.
 */
#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A faultless stuff element, used by the first level too, so that a reported fault comes from the
// level under test. Both lists must name at least one item.
const std::string STUFF = R"(<stuff themes="1,2" ball="101,102"/>)";
// Lines count from 1. These two constants hold only while the attributes and the stuff passed to
// document() contain no line break.
constexpr int LEVEL_LINE = 7;
constexpr int BODY_LINE = 9;

// A sound level on lines 4 to 6, then the level under test: its element on line 7, stuff on 8, body on 9.
std::string document(const std::string& attributes, const std::string& body,
                     const std::string& stuff = STUFF) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n<levels>\n"
           "<lvl id=\"0\" type=\"0\" form=\"4\" random=\"true\">\n" +
           STUFF +
           "\n</lvl>\n"
           "<lvl id=\"1\" " +
           attributes + ">\n" + stuff + "\n" + body + "\n</lvl>\n</levels>\n</config>\n";
}

// "1,2,…,n".
std::string numbers(int n) {
    std::string list;
    // The comma goes before each item but the first: n = 3 gives "1,2,3", and n below 1 an empty
    // list. No number repeats, so a list meant to fail by its length cannot fail for naming an
    // item twice.
    for (int i = 1; i <= n; ++i)
        list += (i > 1 ? "," : "") + std::to_string(i);
    return list;
}

// The same document with the level under test given another id.
std::string withLevelId(std::string text, const std::string& id) {
    // The pattern is 11 characters long and cannot match the first level, whose id is 0. In a text
    // without it find() returns npos and replace() throws std::out_of_range.
    return text.replace(text.find("<lvl id=\"1\""), 11, "<lvl id=\"" + id + "\"");
}

// A square. The random flag decides which body elements are read: randomSpikes and randomBonuses
// when it is "true", hit scripts otherwise. A fault placed in a level of the other kind would go
// unnoticed.
const std::string RANDOM = R"(type="0" form="4" random="true")";
const std::string SCRIPTED = R"(type="0" form="4" random="false")";

struct MalformedCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    std::string text;
    int line;
    const char* fault; // a part of the message that tells what is wrong
};

// GoogleTest finds this overload through the argument's type and prints the name when a case
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigParserMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(ConfigParserMalformedTest, RefusesTheWholeFileWithOneMessage) {
    const MalformedCase& c = GetParam();
    ConfigParser parser;
    std::string error;
    EXPECT_FALSE(parser.parse(c.text, "levels/bad.xml", error));
    EXPECT_EQ(error.rfind("levels/bad.xml:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    // Another fault on the same line would pass the check above, so the wording is compared too.
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Nothing of a refused file is kept, not even the sound level before the fault.
    EXPECT_FALSE(parser.isLoaded());
    EXPECT_TRUE(parser.getLevels().empty());
}

// Built at start-up by calls to document(), so STUFF, RANDOM and SCRIPTED must be defined above:
// globals of one source file are initialised in order of definition. Cases stand just past a limit
// (65 corners against 64) and far past it: 4294967296 is 2^32 and would become 0 if cut to 32
// bits. A spike's x meets two checks: 503 lies within the general 0 to 710 but past the square's
// side of 502. Neither a byte order mark nor "\r\n" may shift the line count.
const MalformedCase CASES[] = {
    {"UnclosedElement", "<config>\n<levels>\n<lvl id=\"0\">\n</levels>\n</config>\n", 4, "XML"},
    {"TextAfterRoot", "<config><levels/></config>\n\njunk", 3, "XML"},
    {"Empty", "", 1, "XML"},
    {"SecondRoot", "<config><levels/></config>\n<config/>", 2, "outside the root"},
    {"ByteOrderMark", "\xEF\xBB\xBF<config>\n<levels>\n<lvl id=\"0\" type=\"9\"/>\n</levels>\n</config>", 3,
     "figure type 9"},
    {"WindowsLineEnds",
     "<config>\r\n<levels>\r\n\r\n<lvl id=\"0\" type=\"0\" form=\"1\"/>\r\n</levels></config>", 4,
     "at least 3 sides"},
    {"WrongRoot", "<?xml version=\"1.0\"?>\n\n<settings><levels/></settings>", 3, "<config>"},
    {"NoLevels", "<config>\n<level id=\"0\"/>\n</config>", 1, "<levels>"},
    {"NoLevelWithId", "<config>\n<levels>\n<lvl type=\"0\"/>\n</levels>\n</config>", 2, "no level"},
    {"UnknownFigureType", document(R"(type="3" form="4")", ""), LEVEL_LINE, "figure type 3"},
    {"PolygonWithTwoSides", document(R"(type="0" form="2")", ""), LEVEL_LINE, "at least 3 sides"},
    {"PolygonWithoutForm", document(R"(type="0")", ""), LEVEL_LINE, "at least 3 sides"},
    {"StarWithNoPoints", document(R"(type="1" form="0")", ""), LEVEL_LINE, "at least 3 points"},
    {"CustomOutlineTen", document(R"(type="2" form="10")", ""), LEVEL_LINE, "custom outline 10"},
    {"NoStuff", document(RANDOM, "", ""), LEVEL_LINE, "no <stuff>"},
    {"TwoStuff", document(RANDOM, STUFF), BODY_LINE, "exactly one <stuff>"},
    {"EmptyThemes", document(RANDOM, "", R"(<stuff themes="" ball="1"/>)"), 8, "'themes'"},
    {"NoBallSkins", document(RANDOM, "", R"(<stuff themes="1"/>)"), 8, "'ball'"},
    {"ScoreWithOneItem", document(RANDOM, R"(<randomSpikes score="1" spikes="1,2" sizes="1"/>)"), BODY_LINE,
     "'score' needs two numbers"},
    {"NoSpikeCounts", document(RANDOM, R"(<randomSpikes score="1,0" sizes="1"/>)"), BODY_LINE, "'spikes'"},
    {"SpikeCountsReversed", document(RANDOM, R"(<randomSpikes score="1,0" spikes="4,2" sizes="1"/>)"),
     BODY_LINE, "'spikes'"},
    {"NoSizes", document(RANDOM, R"(<randomSpikes score="1,0" spikes="1,2"/>)"), BODY_LINE, "'sizes'"},
    {"SizeNotANumber", document(RANDOM, R"(<randomSpikes score="1,0" spikes="1,2" sizes="1,big"/>)"),
     BODY_LINE, "'sizes'"},
    {"BonusScoreMissing", document(RANDOM, R"(<randomBonuses ids="0" probabilities="1" lifes="3"/>)"),
     BODY_LINE, "'score'"},
    {"NoIds", document(RANDOM, R"(<randomBonuses score="1,0" ids="" probabilities="1" lifes="3"/>)"),
     BODY_LINE, "'ids'"},
    {"TooFewWeights",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0,1" probabilities="1" lifes="3,3"/>)"), BODY_LINE,
     "'probabilities'"},
    {"TooFewLives",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0,1" probabilities="1,1" lifes="3"/>)"), BODY_LINE,
     "'lifes'"},
    {"NegativeWeight",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0" probabilities="-1" lifes="3"/>)"), BODY_LINE,
     "below 0"},
    {"UnknownBonusKind",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="12" probabilities="1" lifes="3"/>)"), BODY_LINE,
     "bonus kind 12"},
    {"BallSizeNotANumber", document(RANDOM, R"(<ball size="big" speed="1" speedMod="0.02"/>)"), BODY_LINE,
     "'size'"},
    {"SpikeOffTheSquare", document(SCRIPTED, R"(<hit id="1"><spike size="1" side="4" x="0"/></hit>)"),
     BODY_LINE, "'side' 4"},
    {"NegativeSide", document(SCRIPTED, R"(<hit id="1"><spike size="1" side="-1" x="0"/></hit>)"), BODY_LINE,
     "'side' -1"},
    {"NegativeSpikeX", document(SCRIPTED, R"(<hit id="1"><spike size="1" side="0" x="-5"/></hit>)"),
     BODY_LINE, "'x'"},
    {"ScriptedBonusKind", document(SCRIPTED, R"(<hit id="2"><bonus type="40" x="0" y="0"/></hit>)"),
     BODY_LINE, "bonus kind 40"},
    // The square's sides are 502 long; the custom triangle's side 0 is 124.2 long.
    {"SpikePastTheEndOfItsSide",
     document(SCRIPTED, "<hit id=\"1\"><spike size=\"1\" side=\"2\" x=\"500\"/>\n"
                        "<spike size=\"1\" side=\"2\" x=\"503\"/></hit>"),
     BODY_LINE + 1, "past the end of side 2"},
    {"SpikePastTheEndOfAShortSide",
     document(R"(type="2" form="8")", R"(<hit id="3"><spike size="1" side="0" x="130"/></hit>)"), BODY_LINE,
     "past the end of side 0"},
    {"StarSideOutOfRange",
     document(R"(type="1" form="3")", "<hit id=\"1\">\n<spike size=\"1\" side=\"12\" x=\"0\"/></hit>"),
     BODY_LINE + 1, "0 to 11"},
    // Numbers beyond what a level can use, judged as written, before any wrapping to 32 bits.
    {"FourBillionCorners", document(R"(type="0" form="4000000000" random="true")", ""), LEVEL_LINE,
     "at most 64 sides, 'form' is \"4000000000\""},
    {"MillionCorners", document(R"(type="0" form="1000000" random="true")", ""), LEVEL_LINE,
     "at most 64 sides"},
    {"SixtyFiveCorners", document(R"(type="0" form="65" random="true")", ""), LEVEL_LINE, "at most 64 sides"},
    {"SeventeenPointStar", document(R"(type="1" form="17" random="true")", ""), LEVEL_LINE,
     "at most 16 points"},
    {"NegativeOutline", document(R"(type="2" form="-1" random="true")", ""), LEVEL_LINE, "custom outline -1"},
    {"FourBillionSpikes", document(RANDOM, R"(<randomSpikes score="1,0" spikes="1,4000000000" sizes="1"/>)"),
     BODY_LINE, "'spikes' holds a number outside 0 to 128"},
    {"SpikesBeyondTheSquaresRoom",
     document(RANDOM, R"(<randomSpikes score="1,0" spikes="1,129" sizes="1"/>)"), BODY_LINE,
     "outside 0 to 128"},
    {"SpikeXFourBillion",
     document(SCRIPTED, R"(<hit id="1"><spike size="1" side="0" x="4000000000"/></hit>)"), BODY_LINE,
     "'x' must be 0 to 710, got \"4000000000\""},
    {"SpikeSizeZero", document(SCRIPTED, R"(<hit id="1"><spike size="0.5" side="0" x="0"/></hit>)"),
     BODY_LINE, "'size' must be 1 to 10"},
    {"SpeedZero", document(RANDOM, R"(<ball size="1" speed="0" speedMod="0.02"/>)"), BODY_LINE,
     "'speed' must be above 0"},
    {"SpeedMillion", document(RANDOM, R"(<ball size="1" speed="1e6" speedMod="0.02"/>)"), BODY_LINE,
     "at most 5, got \"1e6\""},
    {"BallSizeNegative", document(RANDOM, R"(<ball size="-1" speed="1" speedMod="0.02"/>)"), BODY_LINE,
     "'size'"},
    {"SpeedModNegative", document(RANDOM, R"(<ball size="1" speed="1" speedMod="-0.1"/>)"), BODY_LINE,
     "'speedMod' must be 0 to 1"},
    {"DirectionHuge", document(SCRIPTED, R"(<ball size="1" speed="1" speedMod="0" direction="9999"/>)"),
     BODY_LINE, "'direction'"},
    {"NegativeLevelCost", document(R"(type="0" form="4" random="true" lvlCost="-5")", ""), LEVEL_LINE,
     "'lvlCost' must be 0 to 1000000000, got \"-5\""},
    {"NegativeThemeCost", document(R"(type="0" form="4" random="true" themeCost="-1")", ""), LEVEL_LINE,
     "'themeCost'"},
    {"BallCostBeyond32Bits", document(R"(type="0" form="4" random="true" ballCost="4294967296")", ""),
     LEVEL_LINE, "'ballCost'"},
    {"LevelIdAtTheTopOf32Bits", withLevelId(document(RANDOM, ""), "4294967295"), LEVEL_LINE,
     "'id' must be 0 to 999999"},
    {"NegativeCount", document(R"(type="0" form="4" random="true" count="-1")", ""), LEVEL_LINE, "'count'"},
    {"ThemeTwice", document(RANDOM, "", R"(<stuff themes="5,6,5" ball="1"/>)"), 8, "'themes' names 5 twice"},
    {"BallSkinNegative", document(RANDOM, "", R"(<stuff themes="5" ball="1,-2"/>)"), 8, "'ball'"},
    {"ScoreRangeReversed",
     document(RANDOM, R"(<randomBonuses score="10,5" ids="0" probabilities="1" lifes="3"/>)"), BODY_LINE,
     "'score' ends before it starts"},
    {"NegativeLife",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0,1" probabilities="1,1" lifes="3,-1"/>)"),
     BODY_LINE, "'lifes'"},
    {"NegativeDelay",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0" probabilities="1" lifes="3" delay="-1"/>)"),
     BODY_LINE, "'delay'"},
    {"HundredBonusesAtOnce",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0" probabilities="1" lifes="3" max="100"/>)"),
     BODY_LINE, "'max' must be 0 to 16"},
    {"HugeWeight", document(RANDOM, R"(<randomBonuses score="1,0" ids="0" probabilities="1e9" lifes="3"/>)"),
     BODY_LINE, "over 1000000"},
    {"SpikeSizeFactorZero", document(RANDOM, R"(<randomSpikes score="1,0" spikes="1,2" sizes="1,0"/>)"),
     BODY_LINE, "'sizes' holds a number outside above 0"},
    {"BonusFarOff", document(SCRIPTED, R"(<hit id="2"><bonus type="0" x="100000" y="0"/></hit>)"), BODY_LINE,
     "'x' must be -512 to 512"},
    {"NegativeHitId", document(SCRIPTED, R"(<hit id="-1"/>)"), BODY_LINE, "'id' must be 0 to 1000000"},
    {"LifeNotANumber",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0,1" probabilities="1,1" lifes="3,nan"/>)"),
     BODY_LINE, "'lifes' holds an item that is not a number"},
    {"DelayNotANumber",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="0" probabilities="1" lifes="3" delay="nan"/>)"),
     BODY_LINE, "'delay' is not a number: \"nan\""},
    {"HitBonusLifeNotANumber",
     document(SCRIPTED, R"(<hit id="2"><bonus type="0" x="0" y="0" life="nan"/></hit>)"), BODY_LINE,
     "'life' is not a number"},
    {"HundredThousandBallSkins",
     document(RANDOM, "", "<stuff themes=\"1\" ball=\"" + numbers(100000) + "\"/>"), 8,
     "'ball' holds 100000 items, at most 64"},
    {"SixtyFiveThemes", document(RANDOM, "", "<stuff themes=\"" + numbers(65) + "\" ball=\"1\"/>"), 8,
     "'themes' holds 65 items"},
    {"LongBonusWeights",
     document(RANDOM,
              "<randomBonuses score=\"1,0\" ids=\"0\" probabilities=\"" + numbers(1000) + "\" lifes=\"3\"/>"),
     BODY_LINE, "'probabilities' holds 1000 items"},
    {"LongSpikeSizes",
     document(RANDOM, "<randomSpikes score=\"1,0\" spikes=\"1,2\" sizes=\"" + numbers(65) + "\"/>"),
     BODY_LINE, "'sizes' holds 65 items"},
    {"BallSkinNotANumber", document(RANDOM, "", R"(<stuff themes="5" ball="1,nan"/>)"), 8,
     "'ball' holds an item that is not a number"},
    {"BonusIdNotANumber",
     document(RANDOM, R"(<randomBonuses score="1,0" ids="nan" probabilities="1" lifes="3"/>)"), BODY_LINE,
     "'ids' holds an item that is not a number"},
};

// The lambda puts the case's name where GoogleTest would use its index, so one case can be picked
// in a filter by a name ending in /TwoStuff, and reordering the table renames nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigParserMalformedTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// A plain TEST may share this suite name with the fixture above: the parameterised runs are
// registered under the prefix Cases/, so one suite does not mix two fixture classes.
TEST(ConfigParserMalformedTest, MessageNamesTheLevel) {
    ConfigParser parser;
    std::string error;
    // The faulty level is the second in the text and has id 1, so the number in the message is its
    // id and not a position counted from 1.
    ASSERT_FALSE(parser.parse(document(R"(type="2" form="12")", ""), "config.xml", error));
    EXPECT_NE(error.find("level 1"), std::string::npos) << error;
}

TEST(ConfigParserMalformedTest, NumbersAtTheEdgesOfTheirRangesAreAccepted) {
    // Each text puts limits into a level that must still load. The spike limit goes with the
    // figure: 2048 for 64 sides and 128 for the square are both 32 a side. Equal ends such as
    // score "5,5" pass, where a reversed pair is refused, and a weight of 0 passes even as the
    // only one.
    const std::string cases[] = {
        document(R"(type="0" form="64" random="true")",
                 R"(<randomSpikes score="1,0" spikes="0,2048" sizes="10"/>)"),
        document(R"(type="1" form="16" random="true" lvlCost="1000000000" count="1000000")", ""),
        document(RANDOM,
                 R"(<ball size="3" speed="5" speedMod="1"/><ball size="0.01" speed="0.01" speedMod="0"/>)"),
        document(RANDOM, R"(<randomSpikes score="1,0" spikes="128,128" sizes="0.1"/>)"),
        document(
            RANDOM,
            R"(<randomBonuses score="5,5" ids="0" probabilities="0" lifes="1000" delay="1000" max="16"/>)"),
        document(
            SCRIPTED,
            R"(<hit id="1000000"><bonus type="11" x="-512" y="512"/><spike size="10" side="3" x="0"/></hit>)"),
    };
    for (const std::string& text : cases) {
        ConfigParser parser;
        std::string error;
        // Not fatal, so one refused text does not hide the result of the others.
        EXPECT_TRUE(parser.parse(text, "config.xml", error)) << error;
    }
}

// The spike sits on side 9, which takes at least ten sides. A polygon of form 9 ends at side 8 and
// is refused, form 10 just reaches it, and the star of form 3 has sides 0 to 11.
TEST(ConfigParserMalformedTest, CustomOutlinesAcceptTheirOwnSideCounts) {
    // The heart (outline 0) has ten sides, the triangle outline (8) six.
    const std::pair<const char*, bool> cases[] = {{R"(type="2" form="0")", true},
                                                  {R"(type="2" form="8")", false},
                                                  {R"(type="0" form="9")", false},
                                                  {R"(type="0" form="10")", true},
                                                  {R"(type="1" form="3")", true}};
    for (const auto& [attributes, accepted] : cases) {
        ConfigParser parser;
        std::string error;
        // The attributes leave out random, which makes the level scripted; with random="true" the
        // hit would be skipped and its side never checked.
        const bool ok = parser.parse(
            document(std::string(attributes), R"(<hit id="1"><spike size="1" side="9" x="0"/></hit>)"),
            "config.xml", error);
        EXPECT_EQ(ok, accepted) << attributes << ": " << error;
    }
}

TEST(ConfigParserMalformedTest, aListOfSixtyFourItemsIsAccepted) {
    ConfigParser parser;
    std::string error;
    EXPECT_TRUE(parser.parse(document(RANDOM, "", "<stuff themes=\"1\" ball=\"" + numbers(64) + "\"/>"),
                             "config.xml", error))
        << error;
}

// With the game's pictures known, a ball skin without one is refused where it is named; the levels are
// kept only when every skin has its picture.
TEST(ConfigParserMalformedTest, aBallSkinWithNoPictureIsRefusedWhereItIsNamed) {
    const auto has = [](unsigned id) { return id != 103; };
    ConfigParser parser;
    // Must come before parse(), which makes the check while reading. Without pictures, as in the
    // tests above, skin numbers are not looked up.
    parser.setPictures({has, {}});
    std::string error;
    EXPECT_FALSE(
        parser.parse(document(RANDOM, "", R"(<stuff themes="1" ball="101,103"/>)"), "config.xml", error));
    EXPECT_EQ(error.rfind("config.xml:8: ", 0), 0u) << error;
    EXPECT_NE(error.find("'ball' names 103, which has no picture"), std::string::npos) << error;
    EXPECT_FALSE(parser.isLoaded());
    ConfigParser other;
    other.setPictures({has, {}});
    EXPECT_TRUE(
        other.parse(document(RANDOM, "", R"(<stuff themes="1" ball="101,102"/>)"), "config.xml", error))
        << error;
}

} // namespace
