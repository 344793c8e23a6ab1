// End to end: the real binary renders its loading screen headless, and the picture shows the bar and the
// title where the loading screen puts them.
#include "app/ProgressBar.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    std::memcpy(&value, p, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    return {r, g, b};
}

bool isLight(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
bool isBlack(Rgb c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}

TEST(ProgressBar, fillFollowsTheRatio) {
    ProgressBar bar;
    bar.setRatio(-0.1);
    EXPECT_EQ(bar.fillWidth(), 0);
    bar.setRatio(0.5);
    EXPECT_EQ(bar.fillWidth(), 135);
    bar.setRatio(3);
    EXPECT_EQ(bar.fillWidth(), 270);
}

TEST(LoadingScreenShot, showsTheBarAndTitleWhereTheyBelong) {
    const auto out = std::filesystem::temp_directory_path() / "brimvex-loading-test.png";
    const auto profile = std::filesystem::temp_directory_path() / "brimvex-loading-test.db";
    std::filesystem::remove(out);
    // Two frames: the bar is up, loading has barely begun. A 768×1024 screen maps points to pixels 1:1.
    const std::string cmd = std::string(BRIMVEX_BINARY) + " shot --out " + out.string() + " --profile " +
                            profile.string() + " --frames 2 --screen 768x1024 --lang en 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* shot = IMG_Load(out.string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    ASSERT_EQ(shot->w, 768);
    ASSERT_EQ(shot->h, 1024);

    // The bar at (249, 510): track and fill both start one point in, 270 × 4.
    const int barTop = 511, barLeft = 250;
    EXPECT_TRUE(isBlack(pixelAt(shot, barLeft + 260, barTop + 2)));  // the far end of the track
    EXPECT_FALSE(isBlack(pixelAt(shot, barLeft + 260, barTop + 6))); // below the bar: the picture
    EXPECT_FALSE(isBlack(pixelAt(shot, barLeft + 280, barTop + 2))); // past its end
    EXPECT_FALSE(isLight(pixelAt(shot, barLeft + 260, barTop + 2)));

    // The title: light pixels inside its box (top 261, 153.6 high), none above or just below it.
    int lightInBox = 0, lightAbove = 0;
    for (int y = 0; y < 1024; y += 2)
        for (int x = 0; x < 768; x += 2) {
            if (!isLight(pixelAt(shot, x, y))) continue;
            if (y >= 261 && y < 415)
                ++lightInBox;
            else if (y < 255 || (y > 420 && y < 505))
                ++lightAbove;
        }
    EXPECT_GT(lightInBox, 200);
    EXPECT_EQ(lightAbove, 0);
    SDL_FreeSurface(shot);
    std::filesystem::remove(out);
}

TEST(LoadingScreenShot, fillsTheBarAsLoadingGoesOn) {
    const auto out = std::filesystem::temp_directory_path() / "brimvex-loading-test2.png";
    const auto profile = std::filesystem::temp_directory_path() / "brimvex-loading-test2.db";
    const std::string cmd = std::string(BRIMVEX_BINARY) + " shot --out " + out.string() + " --profile " +
                            profile.string() + " --frames 12 --screen 768x1024 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* shot = IMG_Load(out.string().c_str());
    ASSERT_NE(shot, nullptr);
    // The fill starts at the bar's left end and is light.
    EXPECT_TRUE(isLight(pixelAt(shot, 252, 512)));
    SDL_FreeSurface(shot);
    std::filesystem::remove(out);
}

} // namespace
