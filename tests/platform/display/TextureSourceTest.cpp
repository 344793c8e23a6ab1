/*
 * Checks when a TextureSource gives up its copy of the pixels and how it gets them back. After
 * onUploaded() the pixels go only if a reloader is set, and the next call that needs them runs
 * that reloader. The tests count those reads and watch the version number, which must stay the
 * same for a read-back and change for touch() or a write.
 */
#include "platform/display/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Builds a 2 by 3 RGBA picture of 24 bytes. Colour bytes rise by 7 per index, at most 22 * 7 =
// 154, so none wraps and a misplaced byte shows in a comparison.
std::vector<std::uint8_t> picture(std::uint8_t alpha) {
    std::vector<std::uint8_t> rgba(2 * 3 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? alpha : static_cast<std::uint8_t>(i * 7);
    return rgba;
}

// A source whose file holds `picture(alpha)`, counting how often it is read.
struct Reloadable {
    explicit Reloadable(std::uint8_t alpha, bool readable = true) : source(2, 3, 1, picture(alpha)) {
        // The reloader captures this to count reads, so a Reloadable must stay where it was built;
        // a copy or move would leave the lambda pointing at the first object.
        source.setReloader([this, alpha, readable](std::vector<std::uint8_t>& rgba) {
            ++reads;
            if (!readable) return false;
            rgba = picture(alpha);
            return true;
        });
    }
    pf::TextureSource source;
    int reads = 0;
};

TEST(TextureSource, PixelsThatCanBeReadAgainGoOnceUploadedAndComeBackWhenRead) {
    Reloadable r(255);
    const std::uint64_t version = r.source.version();
    r.source.onUploaded();
    EXPECT_FALSE(r.source.hasPixelsInMemory());
    EXPECT_EQ(r.reads, 0);
    // Drawing asks whether blending is needed: that was looked at before the pixels went.
    EXPECT_TRUE(r.source.isOpaque());
    EXPECT_EQ(r.reads, 0);
    EXPECT_EQ(r.source.pixels(), picture(255));
    EXPECT_EQ(r.reads, 1);
    EXPECT_TRUE(r.source.hasPixelsInMemory());
    EXPECT_EQ(r.source.version(), version) << "reading back changes nothing the backend has";
    r.source.onUploaded();
    EXPECT_FALSE(r.source.hasPixelsInMemory());
}

TEST(TextureSource, AfterALostContextTheNewVersionIsReadBackForTheUpload) {
    Reloadable r(128);
    r.source.onUploaded();
    // A new version voids the remembered opacity, so isOpaque() has to read the file; pixels()
    // then uses that same copy, which keeps the count at 1.
    r.source.touch();
    EXPECT_FALSE(r.source.isOpaque());
    EXPECT_EQ(r.reads, 1) << "a new version is looked at again, from the file";
    EXPECT_EQ(r.source.pixels(), picture(128));
    EXPECT_EQ(r.reads, 1);
}

TEST(TextureSource, PixelsWithNowhereToComeBackFromStay) {
    pf::TextureSource source(2, 3, 1, picture(255));
    source.onUploaded();
    EXPECT_TRUE(source.hasPixelsInMemory());
    EXPECT_EQ(source.pixels(), picture(255));
}

TEST(TextureSource, AFileGoneSinceReadsBackClear) {
    Reloadable r(255, false);
    r.source.onUploaded();
    // A failed read still gives a buffer of full size, 24 zero bytes, so callers can index it as
    // usual.
    EXPECT_EQ(r.source.pixels(), std::vector<std::uint8_t>(2 * 3 * 4, 0));
    EXPECT_EQ(r.reads, 1);
}

TEST(TextureSource, WritingThePixelsReadsThemBackFirstAndMakesANewVersion) {
    Reloadable r(255);
    r.source.onUploaded();
    const std::uint64_t version = r.source.version();
    // The version is saved before this call because asking for writable pixels raises it, even if
    // nothing is then written.
    std::vector<std::uint8_t>& rgba = r.source.mutablePixels();
    EXPECT_EQ(rgba, picture(255));
    EXPECT_GT(r.source.version(), version);
}

} // namespace

namespace {

TEST(TextureSource, APictureNotReadYetHoldsNoPixelsUntilAskedAndThenReadsItsFile) {
    std::unique_ptr<pf::TextureSource> source = pf::TextureSource::notReadYet(2, 3, 2);
    // The sizes are in pixels and known before any read; a density of 2 does not scale them.
    EXPECT_EQ(source->pixelWidth(), 2);
    EXPECT_EQ(source->pixelHeight(), 3);
    EXPECT_EQ(source->density(), 2);
    EXPECT_FALSE(source->hasPixelsInMemory());
    int reads = 0;
    source->setReloader([&reads](std::vector<std::uint8_t>& rgba) {
        ++reads;
        rgba = picture(128);
        return true;
    });
    EXPECT_EQ(reads, 0) << "setting where to read from reads nothing";
    // A backend asks first whether it must blend: that is the first read.
    EXPECT_FALSE(source->isOpaque());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(source->pixels(), picture(128));
    EXPECT_EQ(reads, 1);
    source->onUploaded();
    EXPECT_FALSE(source->hasPixelsInMemory());
}

TEST(TextureSource, APictureNotReadYetWithNowhereToReadFromIsClear) {
    std::unique_ptr<pf::TextureSource> source = pf::TextureSource::notReadYet(2, 3, 1);
    EXPECT_EQ(source->pixels(), std::vector<std::uint8_t>(2 * 3 * 4, 0));
}

} // namespace
