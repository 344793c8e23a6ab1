/*
 * Follows pictures through a queue that uploads them in bands of rows, as far as each frame's time
 * budget allows. The first tests give the queue callbacks that only write a log, so the order and
 * extent of every slice can be compared as text. A picture whose uploadedVersion equals its
 * version needs no more work, whether the queue or a drawing brought it there. The last test sends
 * pages through the real renderer and looks at the texture's bytes, the release of the pixels and
 * the removal of a destroyed page.
 */
#include "platform/sdl/SlicedUploads.h"

#include "platform/display/Texture.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps that note what they were asked, one line each.
struct Recorder {
    std::vector<std::string> log;
    bool canBegin = true;
    // The callbacks are, in order, begin, rows and finish; begin answers whether the upload can go
    // on. They capture this, so a Recorder must stay where it was made: a copy would still write
    // to the first one's log.
    pf::SlicedUploads uploads{{[this](pf::TextureSource& s) {
                                   log.push_back("begin " + std::to_string(s.pixelHeight()));
                                   return canBegin;
                               },
                               [this](pf::TextureSource&, int y, int rows) {
                                   log.push_back("rows " + std::to_string(y) + "+" + std::to_string(rows));
                               },
                               [this](pf::TextureSource& s) {
                                   log.push_back("finish " + std::to_string(s.pixelHeight()));
                                   // Marks the picture as up to date; a test below sets the same
                                   // field by hand to act as a drawing that got there first.
                                   s.uploadedVersion = s.version();
                               }}};
};

// Bands are counted in rows, so only the height matters and two pixels of width are enough.
pf::TextureSource picture(int height) {
    return pf::TextureSource(2, height, 1, std::vector<std::uint8_t>(2 * height * 4, 255));
}

// Enough for one step to empty the queue. The 1e-9 used elsewhere is the opposite: spent as soon
// as one slice is done.
constexpr double PLENTY_MS = 1000;
constexpr int BAND = pf::SlicedUploads::BAND_ROWS;

} // namespace

TEST(SlicedUploads, APictureGoesUpBandByBandThenTheNext) {
    Recorder r;
    // Two full bands and a rest of 5 rows, then a picture smaller than one band: the cases where a
    // band must be cut short.
    pf::TextureSource tall = picture(2 * BAND + 5), small = picture(3);
    r.uploads.add(tall);
    r.uploads.add(small);
    r.uploads.add(tall); // once is enough
    EXPECT_TRUE(r.uploads.contains(tall));
    EXPECT_TRUE(r.uploads.contains(small));
    r.uploads.step(PLENTY_MS);
    EXPECT_FALSE(r.uploads.contains(tall)) << "done with, so no one waits for it";
    // Pictures go in the order they were added, and the first is finished before the second
    // begins.
    const std::vector<std::string> expected = {"begin " + std::to_string(2 * BAND + 5),
                                               "rows 0+" + std::to_string(BAND),
                                               "rows " + std::to_string(BAND) + "+" + std::to_string(BAND),
                                               "rows " + std::to_string(2 * BAND) + "+5",
                                               "finish " + std::to_string(2 * BAND + 5),
                                               "begin 3",
                                               "rows 0+3",
                                               "finish 3"};
    EXPECT_EQ(r.log, expected);
    EXPECT_TRUE(r.uploads.isEmpty());
}

TEST(SlicedUploads, ASmallBudgetDoesOneSliceAFrameAndNoneWithoutBudget) {
    Recorder r;
    pf::TextureSource tall = picture(3 * BAND);
    r.uploads.add(tall);
    r.uploads.step(0); // a frame with nothing to spare
    EXPECT_TRUE(r.log.empty());
    // However small, a budget above zero gets one slice done, so a queue on slow frames still
    // moves on.
    for (int frame = 0; frame < 3; ++frame)
        r.uploads.step(1e-9);
    EXPECT_EQ(r.log.size(), 3u) << "one slice a frame: the beginning, then a band each";
    EXPECT_FALSE(r.uploads.isEmpty());
    r.uploads.step(1e-9); // the last band, and with it the end
    // Four steps make five entries, one begin, three bands and one finish, because the finish
    // shares the step of the last band.
    ASSERT_EQ(r.log.size(), 5u);
    EXPECT_EQ(r.log[3], "rows " + std::to_string(2 * BAND) + "+" + std::to_string(BAND));
    EXPECT_EQ(r.log.back(), "finish " + std::to_string(3 * BAND));
    EXPECT_TRUE(r.uploads.isEmpty());
}

TEST(SlicedUploads, APictureDrawnOrForgottenMeanwhileIsPassedBy) {
    Recorder r;
    pf::TextureSource drawn = picture(2 * BAND), forgotten = picture(2 * BAND), failing = picture(BAND);
    r.uploads.add(drawn);
    r.uploads.step(1e-9);                    // begun
    drawn.uploadedVersion = drawn.version(); // a drawing uploaded it whole
    r.uploads.add(forgotten);
    r.uploads.forget(forgotten);
    r.uploads.step(PLENTY_MS);
    // The begin comes from the first step. After that the drawn picture gets neither rows nor a
    // finish, and the forgotten one is not even begun.
    EXPECT_EQ(r.log, std::vector<std::string>{"begin " + std::to_string(2 * BAND)});
    EXPECT_TRUE(r.uploads.isEmpty());

    r.log.clear();
    // A picture that cannot begin is dropped after one try; kept, it would hold up the queue and
    // isEmpty would stay false.
    r.canBegin = false; // no texture to be had
    r.uploads.add(failing);
    r.uploads.step(PLENTY_MS);
    EXPECT_EQ(r.log, std::vector<std::string>{"begin " + std::to_string(BAND)});
    EXPECT_TRUE(r.uploads.isEmpty());
}

// On the software renderer: a page read ahead goes up in slices and its pixels are let go once the texture
// holds them; one that goes away while queued leaves nothing behind in the queue.
TEST(SlicedUploadsOnTheRenderer, APageReadAheadGoesUpAheadAndOneThatGoesAwayIsForgotten) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    {
        // The inner scope ends the renderer, and the pages declared after it, before the surface
        // it draws into is freed.
        pf::SdlRenderer renderer(SDL_CreateSoftwareRenderer(surface), surface);
        constexpr int ROWS = 3 * BAND + 7;
        // Each row its own red, so a band written at the wrong place shows.
        const auto rows = [] {
            std::vector<std::uint8_t> rgba(4 * ROWS * 4, 0);
            for (int y = 0; y < ROWS; ++y)
                for (int x = 0; x < 4; ++x) {
                    std::uint8_t* p = &rgba[(size_t(y) * 4 + x) * 4];
                    // The row number has to fit in this byte, as the check below shifts y into red
                    // without cutting it; ROWS must therefore not exceed 256.
                    p[0] = static_cast<std::uint8_t>(y);
                    p[1] = 10;
                    p[2] = 20;
                    p[3] = 128;
                }
            return rgba;
        };
        const auto readAhead = [&rows] {
            auto page = pf::TextureSource::notReadYet(4, ROWS, 1);
            // The reloader is what makes the pixels replaceable, and so allows them to be let go
            // after the upload. It refers to rows, which must outlive the page.
            page->setReloader([&rows](std::vector<std::uint8_t>& rgba) {
                rgba = rows();
                return true;
            });
            EXPECT_TRUE(page->takeReadAhead(rows(), false));
            return page;
        };
        auto kept = readAhead();
        EXPECT_TRUE(renderer.hasUploadsAhead());
        // At one slice a call this takes five: the beginning, three full bands, and the last 7
        // rows with the finish. The limit of 10 turns a queue that never empties into a failure
        // instead of an endless loop.
        for (int frame = 0; frame < 10 && renderer.hasUploadsAhead(); ++frame)
            renderer.uploadAhead(1e-9);
        EXPECT_FALSE(renderer.hasUploadsAhead());
        EXPECT_EQ(kept->uploadedVersion, kept->version()) << "the texture holds the picture";
        EXPECT_FALSE(kept->hasPixelsInMemory()) << "and the pixels, which can be read again, are let go";
        // The software renderer's texture is its surface: every row where it belongs, in ARGB.
        auto* texture = static_cast<SDL_Texture*>(kept->backendHandle);
        ASSERT_TRUE(texture);
        void* pixels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(texture, nullptr, &pixels, &pitch), 0) << SDL_GetError();
        for (int y = 0; y < ROWS; ++y) {
            // The pitch is in bytes, hence the division by 4 to count pixels; + 3 picks the last
            // of the four columns. With a pitch of 16, row 2 is read at 2 * 16 / 4 + 3 = 11.
            const auto argb = static_cast<const std::uint32_t*>(pixels)[size_t(y) * pitch / 4 + 3];
            // The colours arrive as given, not multiplied by alpha: row 9 reads 0x80090A14.
            EXPECT_EQ(argb, (128u << 24) | (std::uint32_t(y) << 16) | (10u << 8) | 20u) << "row " << y;
        }
        SDL_UnlockTexture(texture);

        auto gone = readAhead();
        EXPECT_TRUE(renderer.hasUploadsAhead());
        // Destroying the page must also take it out of the queue, which would otherwise refer to
        // an object that is gone. The step after it, with budget to spare, would then run into
        // that leftover.
        gone.reset();
        EXPECT_FALSE(renderer.hasUploadsAhead());
        renderer.uploadAhead(PLENTY_MS);
    }
    SDL_FreeSurface(surface);
}
