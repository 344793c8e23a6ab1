/*
 * Checks that a picture stretched ahead of time and kept looks the same as one SDL stretches while
 * drawing, and that copies are made and dropped at the right moments. Most of it draws whole
 * frames through the software renderer into a surface and compares the pixels: an early frame,
 * before any copy exists, serves as the reference for a later one. The last test calls the cache
 * directly, where its frame count moves on only with endFrame().
 */
#include "platform/sdl/ScaledCopies.h"

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 200;

// Red alternates between 30 and 230 in squares of three pixels: at (4, 0) the sum 1 + 0 is odd,
// which gives 230. Green rises with x and blue with y, so a shifted or mirrored picture shows as
// well.
std::vector<std::uint8_t> pattern(int w, int h, std::uint8_t alpha) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Sharp checks and a ramp, so a stretch sampled differently shows.
            p[0] = static_cast<std::uint8_t>(((x / 3 + y / 3) % 2) * 200 + 30);
            p[1] = static_cast<std::uint8_t>(x * 255 / w);
            p[2] = static_cast<std::uint8_t>(y * 255 / h);
            p[3] = alpha;
        }
    return px;
}

// The software renderer drawing frames into memory.
struct Screen {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    // Held by pointer so that the destructor can end it while sdl still exists. A plain member
    // would be destroyed only after the destructor's body had already destroyed sdl.
    std::unique_ptr<pf::SdlRenderer> renderer = std::make_unique<pf::SdlRenderer>(sdl);
    pf::Stage stage{SIZE, SIZE};
    pf::RenderList list;

    ~Screen() {
        stage.removeChildren();
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    std::vector<Uint32> frame() {
        list.clear();
        pf::RenderContext ctx(list);
        stage.render(ctx, pf::RenderState{});
        renderer->clear(0x406080);
        renderer->draw(list);
        renderer->present();
        // Read as one unbroken run: a row is 200 × 4 = 800 bytes and needs no padding. The result
        // is a copy, so later frames leave it alone.
        const auto* px = static_cast<const Uint32*>(surface->pixels);
        return std::vector<Uint32>(px, px + SIZE * SIZE);
    }
};

// Largest difference in a single colour channel, with the alpha byte left out. 0x102030 against
// 0x102833 gives 8, from the middle channel. The second picture must be at least as large as the
// first.
int worstGap(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                             static_cast<int>((b[i] >> shift) & 0xFF)));
    return worst;
}

// Translucency can come from the picture's own pixels or from the image that shows it; the two
// alphas keep these apart.
struct Case {
    const char* name;
    std::uint8_t pictureAlpha;
    double imageAlpha;
    double scaleX, scaleY;
};

class ScaledCopiesCase : public testing::TestWithParam<Case> {};

TEST_P(ScaledCopiesCase, AStretchedAheadPictureLooksAsSdlStretchesIt) {
    const Case& c = GetParam();
    pf::TextureSource source(64, 48, 1, pattern(64, 48, c.pictureAlpha));
    Screen screen;
    // Covers only the upper half of the screen. Both translucent cases reach below y = 100, so
    // they are blended over this colour and over the clear colour in one frame.
    pf::Quad under(SIZE, SIZE / 2, 0xC03020);
    pf::Image image{pf::Texture(&source)};
    image.setPosition(7.4, 11.6);
    image.setScaleX(c.scaleX);
    image.setScaleY(c.scaleY);
    image.setAlpha(c.imageAlpha);
    screen.stage.addChild(&under);
    screen.stage.addChild(&image);

    const std::vector<Uint32> bySdl = screen.frame(); // first sight: SDL stretches it
    screen.frame();
    const std::vector<Uint32> ahead = screen.frame();
    EXPECT_NE(bySdl[25 * SIZE + 20], 0xFF406080u) << "the picture was not drawn";
    // One step per channel is allowed for rounding, which may differ when stretching and blending
    // happen separately.
    EXPECT_LE(worstGap(bySdl, ahead), 1);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ScaledCopiesCase,
                         testing::Values(Case{"opaque_enlarged", 255, 1.0, 2.6, 3.1},
                                         Case{"opaque_shrunk", 255, 1.0, 0.55, 0.7},
                                         Case{"translucent_picture", 140, 1.0, 2.2, 2.2},
                                         Case{"faded_image", 255, 0.45, 1.7, 2.9}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(ScaledCopies, NewPixelsAreStretchedAgain) {
    pf::TextureSource source(32, 32, 1, pattern(32, 32, 255));
    std::vector<Uint32> before, after;
    {
        // The block ends this screen, and with it the renderer that has seen the old pixels,
        // before the fresh one is made.
        Screen screen;
        pf::Image image{pf::Texture(&source)};
        image.setScale(4.5);
        screen.stage.addChild(&image);
        screen.frame();
        screen.frame();
        before = screen.frame();
        auto& px = source.mutablePixels();
        // Steps over whole pixels and inverts only red: 30 becomes 225, and 230 becomes 25.
        for (size_t i = 0; i < px.size(); i += 4)
            px[i] = 255 - px[i];
        after = screen.frame();
    }
    // At scale 4.5, screen point (70, 70) falls in texel (15, 15), well inside the 144-pixel
    // picture. It lies in a square whose red was 30 and is now 225.
    EXPECT_NE(before[70 * SIZE + 70], after[70 * SIZE + 70]);

    // What SDL draws of the new pixels in a renderer that never saw the old ones.
    Screen fresh;
    pf::Image same{pf::Texture(&source)};
    same.setScale(4.5);
    fresh.stage.addChild(&same);
    // Comparing with an untouched renderer shows that the new pixels are drawn correctly, not
    // merely differently.
    EXPECT_LE(worstGap(after, fresh.frame()), 1);
}

TEST(ScaledCopies, StretchesAheadOnlyWhatIsDrawnAtOneSizeInTwoFrames) {
    Screen screen;
    pf::TextureSource source(16, 16, 1, pattern(16, 16, 255));
    // Never filled with pixels: the test looks only at which calls return a copy and at its size.
    SDL_Texture* texture =
        SDL_CreateTexture(screen.sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
    pf::ScaledCopies copies(screen.sdl);
    const SDL_Rect whole{0, 0, 16, 16};
    EXPECT_EQ(copies.find(source, texture, whole, 50, 40), nullptr);
    EXPECT_EQ(copies.find(source, texture, whole, 50, 40), nullptr) << "drawn twice in one frame";
    copies.endFrame();
    // The same size was asked for in the frame before, so this second frame is the first to get a
    // copy.
    SDL_Texture* stretched = copies.find(source, texture, whole, 50, 40);
    ASSERT_NE(stretched, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(stretched, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 40);

    // A zoom: a new size every frame is never worth stretching ahead.
    for (int size = 20; size < 30; ++size) {
        // Each size from 20 to 29 is asked for in one frame only, so none reaches its second
        // frame.
        EXPECT_EQ(copies.find(source, texture, whole, size, size), nullptr);
        copies.endFrame();
    }
    copies.forget(source);
    // After forget() the size that had a copy counts as new, and has to be seen in two frames
    // again.
    EXPECT_EQ(copies.find(source, texture, whole, 50, 40), nullptr);
    SDL_DestroyTexture(texture);
}

} // namespace
