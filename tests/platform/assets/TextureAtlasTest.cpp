/*
 * Checks how an atlas turns XML into named regions on one or more pictures. The helpers build an
 * atlas over a picture that has a size but no pixels, and wrap region elements in a root element.
 * Further pages are added before `parse`, because each region is checked against the size of the
 * page it lies on; lookups by name or prefix follow. Refused XML leaves the atlas empty and a
 * reason in the error string. The static functions read picture paths straight from the XML,
 * without an atlas.
 */
#include "platform/assets/TextureAtlas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The pixel buffer is left empty: parsing and region lookups here need only the picture's size and
// density, so no image file is involved.
std::unique_ptr<pf::TextureAtlas> atlasOf(int w, int h, double density = 1) {
    return std::make_unique<pf::TextureAtlas>(
        std::make_unique<pf::TextureSource>(w, h, density, std::vector<std::uint8_t>{}));
}

std::string wrap(const std::string& subTextures) {
    return "<TextureAtlas imagePath=\"atlas.png\">" + subTextures + "</TextureAtlas>";
}

// At density 2 the region stays 30 x 21 in pixels while its size becomes 15 x 10.5; the odd height
// shows that the half is not rounded away. Texture coordinates are fractions of the picture's
// pixels: u0 is 10 / 100 = 0.1 and v1 is (20 + 21) / 50 = 0.82.
TEST(TextureAtlas, RegionsKeepTheirPixelRectangleAndTakeTheDensityForTheirSize) {
    auto atlas = atlasOf(100, 50, 2);
    std::string error;
    ASSERT_TRUE(
        atlas->parse(wrap("<SubTexture name=\"coin\" x=\"10\" y=\"20\" width=\"30\" height=\"21\"/>"), error))
        << error;
    pf::Texture coin = atlas->getTexture("coin");
    EXPECT_EQ(coin.source(), atlas->source());
    EXPECT_DOUBLE_EQ(coin.pixelRegion().x, 10);
    EXPECT_DOUBLE_EQ(coin.pixelRegion().y, 20);
    EXPECT_DOUBLE_EQ(coin.width(), 15);
    EXPECT_DOUBLE_EQ(coin.height(), 10.5);
    EXPECT_DOUBLE_EQ(coin.u0(), 0.1);
    EXPECT_DOUBLE_EQ(coin.v1(), 41.0 / 50);
}

TEST(TextureAtlas, ASequenceIsEveryNameWithThePrefixInNameOrder) {
    auto atlas = atlasOf(64, 8);
    std::string error;
    // Written out of order, with a neighbour that shares only part of the prefix.
    ASSERT_TRUE(
        atlas->parse(wrap("<SubTexture name=\"wheel/coin/10\" x=\"20\" y=\"0\" width=\"2\" height=\"2\"/>"
                          "<SubTexture name=\"wheel/coin/02\" x=\"10\" y=\"0\" width=\"2\" height=\"2\"/>"
                          "<SubTexture name=\"wheel/coinSector\" x=\"40\" y=\"0\" width=\"2\" height=\"2\"/>"
                          "<SubTexture name=\"wheel/coin/01\" x=\"0\" y=\"0\" width=\"2\" height=\"2\"/>"
                          "<SubTexture name=\"wheel/border/01\" x=\"30\" y=\"0\" width=\"2\" height=\"2\"/>"),
                     error))
        << error;
    // The trailing slash keeps `wheel/coinSector` out. Each frame is recognised by its x: the
    // document lists the coins as 20, 10, 0, so getting 0, 10, 20 proves the order comes from the
    // names.
    auto frames = atlas->getTextures("wheel/coin/");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].pixelRegion().x, 0);
    EXPECT_DOUBLE_EQ(frames[1].pixelRegion().x, 10);
    EXPECT_DOUBLE_EQ(frames[2].pixelRegion().x, 20);
    // The shorter prefix takes in all five names. `wheel/coinSector` comes last because '/' sorts
    // before 'S'.
    EXPECT_EQ(atlas->getNames("wheel/"),
              (std::vector<std::string>{"wheel/border/01", "wheel/coin/01", "wheel/coin/02", "wheel/coin/10",
                                        "wheel/coinSector"}));
    EXPECT_TRUE(atlas->getTextures("plus/").empty());
}

TEST(TextureAtlas, AMissingNameGivesAnEmptyTexture) {
    auto atlas = atlasOf(8, 8);
    std::string error;
    ASSERT_TRUE(
        atlas->parse(wrap("<SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"), error));
    EXPECT_FALSE(atlas->has("b"));
    // An unknown name is not an error: the texture comes back with a null source, which a caller
    // can test for.
    EXPECT_EQ(atlas->getTexture("b").source(), nullptr);
    EXPECT_TRUE(atlas->has("a"));
}

// One document that must be refused. `what` also becomes the test's name once its other characters
// are replaced by underscores, so two entries must not end up with the same name.
struct Malformed {
    const char* what;
    std::string xml;
    const char* expected; // part of the error message
};

class TextureAtlasMalformed : public testing::TestWithParam<Malformed> {};

TEST_P(TextureAtlasMalformed, IsRefusedWholeWithAReason) {
    auto atlas = atlasOf(16, 16);
    std::string error;
    EXPECT_FALSE(atlas->parse(GetParam().xml, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // Not even the good regions before the fault are kept.
    EXPECT_EQ(atlas->size(), 0u);
}

// A valid region put ahead of the fault: a parser that stored regions as it went would leave this
// one behind and fail the size check.
const std::string GOOD = "<SubTexture name=\"good\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>";

// The rectangle cases sit just past the edges of the 16 x 16 picture: x 10 with width 7 ends at
// 17, and x -1 starts one pixel too early. A zero width is refused with the same message although
// its corner is inside. "4px" shows that characters after a number are not ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureAtlasMalformed,
    testing::Values(
        Malformed{"unclosed", "<TextureAtlas imagePath=\"a.png\">" + GOOD + "<SubTexture name=\"x\"",
                  "malformed XML"},
        Malformed{"not xml", "\x89PNG binary", "malformed XML"},
        Malformed{"wrong root", "<Atlas>" + GOOD + "</Atlas>", "no TextureAtlas"},
        Malformed{"no name", wrap(GOOD + "<SubTexture x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"),
                  "no name"},
        Malformed{"missing width", wrap(GOOD + "<SubTexture name=\"w\" x=\"0\" y=\"0\" height=\"4\"/>"),
                  "width is missing"},
        Malformed{"not a number",
                  wrap(GOOD + "<SubTexture name=\"n\" x=\"4px\" y=\"0\" width=\"4\" height=\"4\"/>"),
                  "x is not a number"},
        Malformed{"outside",
                  wrap(GOOD + "<SubTexture name=\"o\" x=\"10\" y=\"0\" width=\"7\" height=\"4\"/>"),
                  "\"o\" lies outside the 16x16 picture"},
        Malformed{"negative",
                  wrap(GOOD + "<SubTexture name=\"m\" x=\"-1\" y=\"0\" width=\"4\" height=\"4\"/>"),
                  "\"m\" lies outside"},
        Malformed{"zero size",
                  wrap(GOOD + "<SubTexture name=\"z\" x=\"0\" y=\"0\" width=\"0\" height=\"4\"/>"),
                  "\"z\" lies outside"}),
    [](const testing::TestParamInfo<Malformed>& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores in these names, so "zero size"
        // becomes "zero_size". The cast is needed because `std::isalnum` is undefined for negative
        // `char` values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(TextureAtlas, ImagePathIsReadFromTheRootElement) {
    EXPECT_EQ(pf::TextureAtlas::imagePathOf(wrap("")), "atlas.png");
    // A root without the attribute and XML that does not parse give the same empty string, so a
    // caller cannot tell the two apart from the result.
    EXPECT_EQ(pf::TextureAtlas::imagePathOf("<TextureAtlas/>"), "");
    EXPECT_EQ(pf::TextureAtlas::imagePathOf("<TextureAtlas"), "");
}

TEST(TextureAtlas, PagesAreListedInOrderAfterTheFirst) {
    const std::string xml = "<TextureAtlas imagePath=\"a.png\"><Page imagePath=\"a_1.png\"/>"
                            "<Page imagePath=\"a_2.png\"/></TextureAtlas>";
    EXPECT_EQ(pf::TextureAtlas::imagePathsOf(xml), (std::vector<std::string>{"a.png", "a_1.png", "a_2.png"}));
    EXPECT_EQ(pf::TextureAtlas::imagePathsOf(wrap("")), std::vector<std::string>{"atlas.png"});
    // With no path on the root the list is empty; it does not hold one empty string, as the result
    // of `imagePathOf` might suggest.
    EXPECT_TRUE(pf::TextureAtlas::imagePathsOf("<TextureAtlas/>").empty());
    EXPECT_TRUE(pf::TextureAtlas::imagePathsOf("<TextureAtlas").empty());
}

TEST(TextureAtlas, RegionsOfAPageLieOnThatPageWithinItsSize) {
    auto atlas = atlasOf(100, 50);
    // Page 0 is 100 x 50 and this page 1 is 30 x 300, so neither can hold the region meant for the
    // other: "tall" ends at y 300, exactly the height of page 1, and "wide" needs the full width
    // of page 0.
    atlas->addPage(std::make_unique<pf::TextureSource>(30, 300, 1, std::vector<std::uint8_t>{}));
    std::string error;
    ASSERT_TRUE(atlas->parse("<TextureAtlas imagePath=\"a.png\">"
                             "<SubTexture name=\"wide\" x=\"0\" y=\"0\" width=\"100\" height=\"50\"/>"
                             "<Page imagePath=\"a_1.png\">"
                             "<SubTexture name=\"tall\" x=\"0\" y=\"100\" width=\"30\" height=\"200\"/>"
                             "</Page></TextureAtlas>",
                             error))
        << error;
    ASSERT_EQ(atlas->pageCount(), 2u);
    EXPECT_EQ(atlas->getTexture("wide").source(), atlas->page(0));
    EXPECT_EQ(atlas->getTexture("tall").source(), atlas->page(1));
    // Coordinates are relative to the region's own page: divided by the height of page 0, the
    // result would be 100 / 50 = 2 and not a third.
    EXPECT_DOUBLE_EQ(atlas->getTexture("tall").v0(), 100.0 / 300);
    // Names of all pages form one sorted list, so "tall" precedes "wide" although it comes later
    // in the document.
    EXPECT_EQ(atlas->getNames(), (std::vector<std::string>{"tall", "wide"}));

    // A region that fits the second page but not the first is refused on the first, and the other way round.
    for (const char* xml :
         {"<TextureAtlas imagePath=\"a.png\"><SubTexture name=\"x\" x=\"0\" y=\"100\" width=\"30\" "
          "height=\"200\"/><Page imagePath=\"a_1.png\"/></TextureAtlas>",
          "<TextureAtlas imagePath=\"a.png\"><Page imagePath=\"a_1.png\"><SubTexture name=\"x\" x=\"0\" "
          "y=\"0\" width=\"100\" height=\"50\"/></Page></TextureAtlas>"}) {
        auto other = atlasOf(100, 50);
        other->addPage(std::make_unique<pf::TextureSource>(30, 300, 1, std::vector<std::uint8_t>{}));
        EXPECT_FALSE(other->parse(xml, error)) << xml;
        EXPECT_NE(error.find("outside"), std::string::npos) << error;
        EXPECT_EQ(other->size(), 0u);
    }
}

TEST(TextureAtlas, APageWithoutItsPictureIsRefused) {
    auto atlas = atlasOf(100, 50);
    std::string error;
    // The 1 x 1 region would fit the first picture, so only the second page, for which no picture
    // was added, can cause the refusal. The message counts the root's picture as page 0.
    EXPECT_FALSE(atlas->parse("<TextureAtlas imagePath=\"a.png\"><Page imagePath=\"a_1.png\">"
                              "<SubTexture name=\"x\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>"
                              "</Page></TextureAtlas>",
                              error));
    EXPECT_NE(error.find("page 1"), std::string::npos) << error;
    EXPECT_EQ(atlas->size(), 0u);
}

} // namespace

namespace {

TEST(TextureAtlas, PagesMarkedToBeReadWhenDrawnAreKnownAsSuch) {
    const std::string xml =
        "<TextureAtlas imagePath=\"a.png\" readWhenDrawn=\"true\">"
        "<Page imagePath=\"a_1.png\" readWhenDrawn=\"true\"/><Page imagePath=\"a_2.png\"/>"
        "<Page imagePath=\"a_3.png\" readWhenDrawn=\"false\"/></TextureAtlas>";
    const std::vector<pf::TextureAtlas::PageFile> pages = pf::TextureAtlas::pageFilesOf(xml);
    ASSERT_EQ(pages.size(), 4u);
    // The first page is read with the atlas whatever it says: without it nothing of the atlas is there.
    const struct {
        const char* path;
        // Only a_1.png comes out true: the root's own "true" is overruled, and a page without the
        // attribute counts the same as one that says "false".
        bool whenDrawn;
    } expected[] = {{"a.png", false}, {"a_1.png", true}, {"a_2.png", false}, {"a_3.png", false}};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].imagePath, expected[i].path) << i;
        EXPECT_EQ(pages[i].readWhenDrawn, expected[i].whenDrawn) << i;
    }
    // The plain path list keeps the same files in the same order, whatever their marks say.
    EXPECT_EQ(pf::TextureAtlas::imagePathsOf(xml),
              (std::vector<std::string>{"a.png", "a_1.png", "a_2.png", "a_3.png"}));
}

} // namespace
