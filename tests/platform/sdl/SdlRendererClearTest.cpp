#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "support/SoftwareCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int SIZE = 64;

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
        stage.removeChild(&image);
        return canvas.readPixels();
    };
    EXPECT_EQ(frame(&opaque, 0x0000FF)[SIZE * SIZE / 2], 0xC82828u);
    // Half-white over the clear's blue, not over the red still on the screen.
    const std::uint32_t over = frame(&translucent, 0x0000FF)[SIZE * SIZE / 2];
    EXPECT_EQ(over >> 16, (over >> 8) & 0xFF);
    EXPECT_GT(over & 0xFF, 0xF0u);
    frame(&opaque, 0x0000FF);
    const std::vector<std::uint32_t> part = frame(&small, 0x00FF00);
    EXPECT_EQ(part[0], 0xC82828u);
    EXPECT_EQ(part[SIZE * SIZE - 1], 0x00FF00u);
}

} // namespace
