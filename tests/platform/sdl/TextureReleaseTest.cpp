// Pictures loaded from files give their pixels up once the renderer has them, and a lost context paints
// them again from their files: the screen is the same before and after.
#include "platform/assets/AssetFixtures.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/sdl/Engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Reads the raw bytes, whitespace included. A file that cannot be opened gives an empty vector,
// not an error.
std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextureRelease, APictureDrawnFromItsFileIsLetGoAndPaintedAgainAfterALostContext) {
    fixtures::TempDir dir;
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(true, error)) << error;
    pf::Engine engine{64, 64};
    pf::HostOptions o;
    o.headless = true;
    o.screenWidth = 64;
    o.screenHeight = 64;
    ASSERT_TRUE(engine.open(o, error)) << error;

    fixtures::writePng(dir / "pic.png", 16, 12);
    pf::AssetManager assets;
    assets.enqueueTexture(dir / "pic.png");
    assets.loadQueue({});
    assets.finishLoading();
    pf::TextureSource* source = assets.getTextureSource("pic");
    ASSERT_NE(source, nullptr);
    pf::Image image{pf::Texture(source)};
    // The 16 × 12 picture lies wholly inside the 64 × 64 screen, away from its corner, so a
    // repaint in another place would change the screenshot.
    image.setPosition(5, 7);
    engine.stage().addChild(&image);

    engine.draw();
    EXPECT_FALSE(source->hasPixelsInMemory()) << "the renderer holds the picture now";
    ASSERT_TRUE(engine.saveScreenshot(dir / "before.png"));

    // Plays the part of the lost context; the draw after it has to show the picture again, and by
    // then its pixels must have left memory once more.
    assets.restoreTextures();
    engine.draw();
    EXPECT_FALSE(source->hasPixelsInMemory());
    ASSERT_TRUE(engine.saveScreenshot(dir / "after.png"));
    EXPECT_EQ(bytesOf(dir / "before.png"), bytesOf(dir / "after.png"));
    // Two unreadable files would also compare equal, both being empty, so the size shows that
    // there was a picture to compare.
    EXPECT_GT(bytesOf(dir / "before.png").size(), 100u);
    // The engine was declared before the image and outlives it, so its stage must let go of the
    // image first.
    engine.stage().removeChild(&image);
}

} // namespace
