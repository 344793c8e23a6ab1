/*
 * Draws small scenes through a software canvas and judges the pixels read back, so the checks rest
 * on what is shown and not on which calls the renderer made. Each scene takes the same path: RGBA
 * bytes fill a TextureSource, an Image shows it through a Texture, a Stage holds the image, the
 * canvas draws the stage, and readPixels gives one 0xRRGGBB value a pixel, row by row. The clear
 * test keeps one canvas for all its frames, since its subject is what an earlier frame leaves
 * behind; the others take a fresh canvas for each scene.
 */
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "support/SoftwareCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int SIZE = 64;

// Bytes go in the order red, green, blue, alpha. The width is widened before multiplying so that
// the size is worked out in size_t, not int.
std::vector<std::uint8_t> flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// The renderer leaves out the clear under an opaque picture that covers the whole screen, and only there: a
// frame never shows what the one before it left.
TEST(SdlRendererClear, OnlyAnOpaquePictureOverTheWholeScreenStandsInForTheClear) {
    // All the frames below share this canvas, and their order matters: each one is drawn over what
    // the one before left.
    SoftwareCanvas canvas(SIZE, SIZE);
    ASSERT_TRUE(canvas.ready());
    pf::TextureSource opaque(SIZE, SIZE, 1, flat(SIZE, SIZE, 200, 40, 40, 255));
    pf::TextureSource translucent(SIZE, SIZE, 1, flat(SIZE, SIZE, 255, 255, 255, 128));
    pf::TextureSource small(SIZE / 2, SIZE / 2, 1, flat(SIZE / 2, SIZE / 2, 200, 40, 40, 255));
    auto frame = [&](pf::TextureSource* picture, pf::Rgb clear) {
        pf::Stage stage(SIZE, SIZE);
        pf::Image image{pf::Texture(picture)};
        stage.addChild(&image);
        EXPECT_TRUE(canvas.draw(stage, clear));
        // The image is declared after the stage and so destroyed before it; taking it off first
        // keeps the stage from holding a child that is gone.
        stage.removeChild(&image);
        return canvas.readPixels();
    };
    // Index 64 * 64 / 2 = 2048 is the first pixel of row 32. 200, 40, 40 is 0xC82828, with nothing
    // of the blue clear in it.
    EXPECT_EQ(frame(&opaque, 0x0000FF)[SIZE * SIZE / 2], 0xC82828u);
    // Half-white over the clear's blue, not over the red still on the screen.
    const std::uint32_t over = frame(&translucent, 0x0000FF)[SIZE * SIZE / 2];
    // White at alpha 128 over blue gives red and green of about 128 each. Over the red frame they
    // would be about 228 and 148, so equality shows that the clear took place.
    EXPECT_EQ(over >> 16, (over >> 8) & 0xFF);
    EXPECT_GT(over & 0xFF, 0xF0u);
    // Covers the whole screen in red again, so that a clear wrongly left out under the small
    // picture would show in the far corner.
    frame(&opaque, 0x0000FF);
    const std::vector<std::uint32_t> part = frame(&small, 0x00FF00);
    // The small picture covers the top left 32 × 32 pixels: index 0 lies in it, while index 4095
    // is pixel (63, 63), where only the clear can have drawn.
    EXPECT_EQ(part[0], 0xC82828u);
    EXPECT_EQ(part[SIZE * SIZE - 1], 0x00FF00u);
}

} // namespace

namespace {

// Red tells the column and green the row, so a shifted or turned picture shows. Up to 32 pixels a
// side these stay distinct (31 * 8 = 248); beyond that they wrap. Pixel (5, 2) gets red 40, green
// 16 and, as 5 / 4 + 2 / 4 = 1 is odd, blue 200.
std::vector<std::uint8_t> checker(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = (x / 4 + y / 4) % 2 ? 200 : 40;
            p[3] = 255;
        }
    return px;
}

// Pictures of one texture land in one batch: a background with its side strips, a turned one among them.
// Drawn so, they look as they do each from a texture of its own.
TEST(SdlRendererPictures, PicturesSharingATextureLookAsTheyDoApart) {
    auto drawScene = [](bool shared) {
        SoftwareCanvas canvas(SIZE, SIZE);
        std::vector<std::unique_ptr<pf::TextureSource>> sources;
        std::vector<std::unique_ptr<pf::Image>> images;
        pf::Stage stage(SIZE, SIZE);
        // The first picture, 32 pixels at scale 2, fills the screen; the others lie over it, and
        // the last two overlap, so drawing order counts too.
        const struct {
            double x, y, scale, rotation;
        } placed[] = {{0, 0, 2, 0}, {40, 10, 1, 0.6}, {3, 40, 1, 0}, {30, 44, 0.5, 0}};
        for (const auto& p : placed) {
            // Shared, only the first round makes a source and back() stays that one; apart, each
            // picture gets its own source with the same bytes.
            if (shared ? sources.empty() : true)
                sources.push_back(std::make_unique<pf::TextureSource>(32, 32, 1, checker(32, 32)));
            images.push_back(std::make_unique<pf::Image>(pf::Texture(sources.back().get())));
            images.back()->setPosition(p.x, p.y);
            images.back()->setScale(p.scale);
            images.back()->setRotation(p.rotation);
            stage.addChild(images.back().get());
        }
        EXPECT_TRUE(canvas.draw(stage, 0x102030));
        std::vector<std::uint32_t> pixels = canvas.readPixels();
        // Let go from the user to the used: the stage refers to the images, and they refer to the
        // sources.
        stage.removeChildren();
        images.clear();
        sources.clear();
        return pixels;
    };
    const std::vector<std::uint32_t> apart = drawScene(false), together = drawScene(true);
    int differing = 0;
    for (size_t i = 0; i < apart.size(); ++i)
        differing += apart[i] != together[i];
    EXPECT_EQ(differing, 0);
}

} // namespace

namespace {

// A picture taller than anything converted in one go (here 64 × 1500 pixels, 375 KiB), opaque or with holes,
// lands on the screen row for row in its own colours.
TEST(SdlRendererPictures, ATallPictureArrivesWholeInTheLayoutTheScreenDrawsFrom) {
    constexpr int W = 64, H = 1500;
    for (const bool holes : {false, true}) {
        SCOPED_TRACE(holes ? "with transparent holes" : "opaque");
        std::vector<std::uint8_t> px(static_cast<size_t>(W) * H * 4);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t* p = &px[(static_cast<size_t>(y) * W + x) * 4];
                // The row number is split over two channels so that all 1500 rows differ: row 1025
                // = 4 * 256 + 1 has red 1 and green 4.
                p[0] = static_cast<std::uint8_t>(y & 0xFF);
                p[1] = static_cast<std::uint8_t>(y >> 8);
                p[2] = static_cast<std::uint8_t>(x * 4);
                p[3] = holes && x == W - 1 ? 0 : 255;
            }
        SoftwareCanvas canvas(W, H);
        ASSERT_TRUE(canvas.ready());
        pf::TextureSource source(W, H, 1, px);
        pf::Stage stage(W, H);
        pf::Image image{pf::Texture(&source)};
        stage.addChild(&image);
        ASSERT_TRUE(canvas.draw(stage, 0x000000));
        stage.removeChild(&image);
        const std::vector<std::uint32_t> shown = canvas.readPixels();
        ASSERT_EQ(shown.size(), static_cast<size_t>(W) * H);
        // The inner rows sit where the colour code steps over: red wraps from 255 to 0 at row 256,
        // and green goes from 3 to 4 at row 1024.
        for (int y : {0, 1, 255, 256, 1023, 1024, 1025, H - 1})
            for (int x : {0, 17, W - 1}) {
                // A hole shows the black clear even though its colour bytes are not zero.
                // Elsewhere x 17, y 1025 gives 0x010444.
                const std::uint32_t want = holes && x == W - 1
                                               ? 0u
                                               : (std::uint32_t(y & 0xFF) << 16) |
                                                     (std::uint32_t(y >> 8) << 8) | std::uint32_t(x * 4);
                EXPECT_EQ(shown[static_cast<size_t>(y) * W + x], want) << "x " << x << ", y " << y;
            }
    }
}

} // namespace
