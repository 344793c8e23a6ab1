/*
 * Writes small font lists and dummy font files into a temporary folder, registers them with
 * pf::FontRegistry, and checks what can be found afterwards. Registering a list returns the number
 * of fonts taken and adds a message to the errors vector for what it refuses. The registry is
 * static state, so the fixture empties it before and after each test.
 */
#include "platform/assets/FontRegistry.h"

#include "platform/assets/AssetFixtures.h"

#include <gtest/gtest.h>

namespace {

class FontRegistryTest : public testing::Test {
  protected:
    // Two tests compare names() as a whole, so a font left over from an earlier test would make
    // them fail.
    void SetUp() override { pf::FontRegistry::clear(); }
    void TearDown() override { pf::FontRegistry::clear(); }
    fixtures::TempDir dir;
};

TEST_F(FontRegistryTest, ReadsNamesFilesAndFaceIndicesFromTheList) {
    fixtures::writeFile(dir / "NotoSans-Bold.ttf", "font");
    fixtures::writeFile(dir / "cjk/NotoSansCJK-Light.ttc", "collection");
    // The comment, the blank line, the CRLF ending and the spaces around name and value must
    // neither end up in a name or path nor count as errors.
    fixtures::writeFile(dir / "fonts.txt", "# the game's fonts\n"
                                           "notob=NotoSans-Bold.ttf\n"
                                           "\n"
                                           "notolkr=cjk/NotoSansCJK-Light.ttc:1\r\n"
                                           "  notoltc = cjk/NotoSansCJK-Light.ttc:3  \n");
    std::vector<std::string> errors;
    EXPECT_EQ(pf::FontRegistry::registerList(dir / "fonts.txt", errors), 3);
    EXPECT_TRUE(errors.empty()) << errors.front();

    const pf::FontFile* bold = pf::FontRegistry::find("notob");
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->path, dir / "NotoSans-Bold.ttf");
    EXPECT_EQ(bold->faceIndex, 0);
    const pf::FontFile* kr = pf::FontRegistry::find("notolkr");
    ASSERT_NE(kr, nullptr);
    // The ":1" is cut off the path and becomes the face index.
    EXPECT_EQ(kr->path, dir / "cjk/NotoSansCJK-Light.ttc");
    EXPECT_EQ(kr->faceIndex, 1);
    ASSERT_NE(pf::FontRegistry::find("notoltc"), nullptr);
    EXPECT_EQ(pf::FontRegistry::find("notoltc")->faceIndex, 3);
    EXPECT_EQ(pf::FontRegistry::find("notoel"), nullptr);
}

TEST_F(FontRegistryTest, BadLinesAndMissingFilesAreReportedWithTheirLineAndSkipped) {
    fixtures::writeFile(dir / "a.ttf", "font");
    // Only the first line is good, which gives one font and three errors in the order of the
    // lines.
    fixtures::writeFile(dir / "fonts.txt", "a=a.ttf\nno equals sign\nb=missing.ttf\n=a.ttf\n");
    std::vector<std::string> errors;
    EXPECT_EQ(pf::FontRegistry::registerList(dir / "fonts.txt", errors), 1);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("fonts.txt:2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("missing.ttf"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("fonts.txt:4"), std::string::npos) << errors[2];
    EXPECT_EQ(pf::FontRegistry::names(), std::vector<std::string>{"a"});
}

TEST_F(FontRegistryTest, OnlyTrailingDigitsAfterAColonAreAFaceIndex) {
    // "name.ttf" follows the last colon and is not a number, so the whole value stays the path.
    fixtures::writeFile(dir / "odd:name.ttf", "font");
    fixtures::writeFile(dir / "fonts.txt", "odd=" + (dir / "odd:name.ttf") + "\n");
    std::vector<std::string> errors;
    EXPECT_EQ(pf::FontRegistry::registerList(dir / "fonts.txt", errors), 1);
    ASSERT_NE(pf::FontRegistry::find("odd"), nullptr);
    EXPECT_EQ(pf::FontRegistry::find("odd")->path, dir / "odd:name.ttf");
}

TEST_F(FontRegistryTest, AMissingListRegistersNothing) {
    std::vector<std::string> errors;
    EXPECT_EQ(pf::FontRegistry::registerList(dir / "none.txt", errors), 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(pf::FontRegistry::names().empty());
}

} // namespace
