// The first frame of all, drawn before the loading screen exists: on a wide screen the start image's edges
// run on beside the stage, as the loading screen's do a frame later, rather than black.
#include "app/IntroFrame.h"

#include "app/DisplayFitting.h"
#include "app/Startup.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/SdlHost.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/Resources.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Rgb8 {
    int r = -1, g = -1, b = -1;
    int brightness() const { return (r + g + b) / 3; }
};

Rgb8 pixelAt(SDL_Surface* rgba, int x, int y) {
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

TEST(IntroFrame, aWideScreensFirstFrameCarriesTheStartImagesEdgesOutward) {
    ASSERT_TRUE(std::filesystem::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"))
        << "the generated pictures are not built";
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(true, error)) << error;
    constexpr int WIDTH = 1920, HEIGHT = 1080;
    pf::Engine engine(768, 1024);
    pf::HostOptions o;
    o.headless = true;
    o.screenWidth = WIDTH;
    o.screenHeight = HEIGHT;
    ASSERT_TRUE(engine.open(o, error)) << error;
    Startup::chooseResolution(HEIGHT, pf::DeviceInfo::get().yearClass());
    const DisplayFitting fitting = DisplayFitting::compute(WIDTH, HEIGHT);
    fitting.apply();
    engine.setVisibleArea(fitting.visibleWidth, fitting.visibleHeight);
    Resources::setRoot(BRIMVEX_RES_DIR);

    ASSERT_TRUE(IntroFrame::draw(engine)) << "no start image";
    ProfileTestDir dir;
    const std::string shot = dir.file("first-frame.png");
    ASSERT_TRUE(engine.saveScreenshot(shot, &error)) << error;
    Resources::disposeIntro();
    DisplayFitting::compute(768, 1024).apply();

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_TRUE(loaded) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_TRUE(rgba);
    ASSERT_EQ(rgba->w, WIDTH);
    // The stage is 810 pixels wide in the middle, from x 555 to 1365; the screen's own edges are far
    // beyond its picture's.
    for (const int y : {200, 540, 900}) {
        for (const auto& [side, edge] : {std::pair{8, 557}, std::pair{WIDTH - 9, 1362}}) {
            const Rgb8 beside = pixelAt(rgba, side, y), inside = pixelAt(rgba, edge, y);
            EXPECT_GT(inside.brightness(), 20)
                << "the start image is not that dark, at " << edge << ", " << y;
            EXPECT_NEAR(beside.r, inside.r, 8) << "at " << side << ", " << y << " beside " << edge;
            EXPECT_NEAR(beside.g, inside.g, 8) << "at " << side << ", " << y << " beside " << edge;
            EXPECT_NEAR(beside.b, inside.b, 8) << "at " << side << ", " << y << " beside " << edge;
        }
    }
    SDL_FreeSurface(rgba);
}

} // namespace
