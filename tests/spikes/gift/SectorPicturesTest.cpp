#include "spikes/gift/SectorPictures.h"

#include "GiftTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = 168, H = 200;

std::uint8_t alphaAt(const pf::TextureSource& s, int x, int y) {
    return s.pixels()[(static_cast<size_t>(y) * s.pixelWidth() + x) * 4 + 3];
}

// An atlas picture: an opaque sector at (10, 5) and a fully opaque crown beside it, with a frame of other
// pixels around both so a misplaced region shows.
struct FakeAtlas {
    static constexpr int SECTOR_X = 10, SECTOR_Y = 5, CROWN_X = 190, CROWN_Y = 0;
    pf::TextureSource source{300, 220, 1, {}};
    FakeAtlas() {
        auto& px = source.mutablePixels();
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 300; ++x) {
                std::uint8_t* p = &px[(static_cast<size_t>(y) * 300 + x) * 4];
                const bool inSector = x >= SECTOR_X && x < SECTOR_X + W && y >= SECTOR_Y && y < SECTOR_Y + H;
                const bool inCrown = x >= CROWN_X && x < CROWN_X + 70 && y >= CROWN_Y && y < CROWN_Y + 50;
                p[0] = static_cast<std::uint8_t>(x);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = 77;
                p[3] = inSector || inCrown ? 255 : 9;
            }
    }
    pf::Texture sector() { return pf::Texture(&source, {SECTOR_X, SECTOR_Y, W, H}); }
    pf::Texture crown() { return pf::Texture(&source, {CROWN_X, CROWN_Y, 70, 50}); }
};

TEST(SectorPicturesPaint, cutsTheCountAndTheScaledCrownOutOfTheSector) {
    FakeAtlas atlas;
    // A count 20 by 10 pixels: opaque glyphs but for one half-covered column.
    pf::TextureSource count(20, 10, 1, {});
    for (size_t i = 3; i < count.mutablePixels().size(); i += 4)
        count.mutablePixels()[i] = 255;
    for (int y = 0; y < 10; ++y)
        count.mutablePixels()[(static_cast<size_t>(y) * 20 + 5) * 4 + 3] = 102;

    pf::TextureSource picture(W, H, 1, {});
    SectorPictures::paint(picture, atlas.sector(), atlas.crown(), &count);

    // Away from both cut-outs the sector's own pixels, colour and all.
    EXPECT_EQ(alphaAt(picture, 5, 5), 255);
    EXPECT_EQ(picture.pixels()[(5 * W + 7) * 4 + 0], FakeAtlas::SECTOR_X + 7);
    EXPECT_EQ(picture.pixels()[(5 * W + 7) * 4 + 1], FakeAtlas::SECTOR_Y + 5);
    EXPECT_EQ(alphaAt(picture, 84, 180), 255);

    // The count: centred across the box ((168 - 20) / 2 = 74), its top at 100.
    EXPECT_EQ(alphaAt(picture, 73, 104), 255);
    EXPECT_EQ(alphaAt(picture, 74, 104), 0);
    EXPECT_EQ(alphaAt(picture, 93, 104), 0);
    EXPECT_EQ(alphaAt(picture, 94, 104), 255);
    EXPECT_EQ(alphaAt(picture, 80, 99), 255);
    EXPECT_EQ(alphaAt(picture, 80, 100), 0);
    EXPECT_EQ(alphaAt(picture, 80, 109), 0);
    EXPECT_EQ(alphaAt(picture, 80, 110), 255);
    // A glyph pixel at 40 % cover takes 40 % of the sector away.
    EXPECT_EQ(alphaAt(picture, 79, 104), 153);

    // The crown at 0.7: 49 by 35, centred across (59.5 .. 108.5), from y = 59 to 94.
    EXPECT_EQ(alphaAt(picture, 84, 76), 0);
    EXPECT_EQ(alphaAt(picture, 61, 76), 0);
    EXPECT_EQ(alphaAt(picture, 107, 76), 0);
    EXPECT_EQ(alphaAt(picture, 57, 76), 255);
    EXPECT_EQ(alphaAt(picture, 110, 76), 255);
    EXPECT_EQ(alphaAt(picture, 84, 57), 255);
    EXPECT_EQ(alphaAt(picture, 84, 60), 0);
    EXPECT_EQ(alphaAt(picture, 84, 92), 0);
    EXPECT_EQ(alphaAt(picture, 84, 96), 255);
    // The half-covered edge column of the crown is cut by about half.
    EXPECT_NEAR(alphaAt(picture, 59, 76), 128, 2);
}

TEST(SectorPicturesPaint, withoutAFontOnlyTheCrownIsCut) {
    FakeAtlas atlas;
    pf::TextureSource picture(W, H, 1, {});
    SectorPictures::paint(picture, atlas.sector(), atlas.crown(), nullptr);
    EXPECT_EQ(alphaAt(picture, 84, 120), 255);
    EXPECT_EQ(alphaAt(picture, 84, 76), 0);
}

TEST(SectorPictures, oneSharedPictureForEachCoinValueCutAgainWhenTexturesAreRestored) {
    gifttest::TinyAtlas atlas;
    SectorPictures pictures;
    const pf::Texture a = pictures.getPicture(25);
    const pf::Texture b = pictures.getPicture(25);
    const pf::Texture c = pictures.getPicture(100);
    ASSERT_NE(a.source(), nullptr);
    EXPECT_EQ(a.source(), b.source());
    EXPECT_NE(a.source(), c.source());
    EXPECT_DOUBLE_EQ(a.width(), 168);
    EXPECT_DOUBLE_EQ(a.height(), 200);
    EXPECT_EQ(pictures.paintCount(), 2u);

    // Something spoils the pixels, as a lost context would the uploaded copy; the restore paints anew.
    pf::TextureSource* shared = a.source();
    std::fill(shared->mutablePixels().begin(), shared->mutablePixels().end(), 0);
    const std::uint64_t version = shared->version();
    Resources::assets().restoreTextures();
    EXPECT_EQ(pictures.paintCount(), 4u);
    EXPECT_GT(shared->version(), version);
    EXPECT_EQ(alphaAt(*shared, 84, 190), 255);
    EXPECT_EQ(alphaAt(*shared, 84, 76), 0); // the crown is cut again
}

TEST(SectorPictures, withoutTheAtlasThePictureIsEmpty) {
    Resources::reset();
    SectorPictures pictures;
    EXPECT_EQ(pictures.getPicture(10).source(), nullptr);
    EXPECT_EQ(pictures.paintCount(), 0u);
}

} // namespace
