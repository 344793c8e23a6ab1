// End to end: every dimming darkens the whole screen. On a screen wider than 3:4 the stage is a centred
// portrait part with plain bands beside it; the first launch's overlay, a drawer's shade and a modal
// pop-up's backdrop must darken those bands too, not only the stage. Each case compares one spot near the
// screen's right edge (a side band on a wide screen, the stage's visible edge on a phone) in the picture
// with the dimming and in the same run's picture just before it.
#include "ShotLayout.h"
#include "platform/storage/ProfileTestDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Shape {
    const char* name;
    int width, height;
};

const Shape SHAPES[] = {
    {"desktop", 1920, 1080}, {"landscape", 2048, 1536}, {"tablet", 768, 1024}, {"tallPhone", 1080, 2340}};

struct Dimming {
    const char* name;
    // Buttons tapped in turn on the second launch (by name or text); none: the first launch's overlay,
    // compared with the second launch's plain menu.
    std::vector<std::string> taps;
    std::string options;
    // The spot, as a share of the screen's height: above the pop-ups' bands, within the overlay's dark part.
    double spotY;
};

const Dimming DIMMINGS[] = {
    {"tutorial", {}, "", 0.3},
    {"drawer", {"menu.settings"}, "", 0.15},
    {"popUp", {"menu.settings", "Shop", "shop.video"}, "--ads none", 0.15},
};

constexpr unsigned long FIRST_TAP = 120;
constexpr unsigned long TAP_STEP = 50;
constexpr unsigned long SETTLE = 70;

// The summed colour channels of a 5 × 5 pixel spot of a PNG file, or -1 when it cannot be read.
int brightnessAt(const std::string& png, int x, int y) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return -1;
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const auto* p = static_cast<const Uint8*>(rgb->pixels) + (y + dy) * rgb->pitch + (x + dx) * 4;
            sum += p[0] + p[1] + p[2];
        }
    SDL_FreeSurface(rgb);
    return sum / 25;
}

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}
void PrintTo(const Dimming& d, std::ostream* os) {
    *os << d.name;
}

class ScreenDimming : public ::testing::TestWithParam<std::tuple<Shape, Dimming>> {
  protected:
    void SetUp() override {
        if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml")) GTEST_SKIP() << "no assets";
        shape = std::get<0>(GetParam());
        dimming = std::get<1>(GetParam());
    }

    std::optional<shot::Layout> launch(const std::vector<shot::Tap>& taps, unsigned long frames,
                                       const std::string& stem) {
        return shot::run(shape.width, shape.height, profile, taps, frames, dir.file(stem), dimming.options);
    }

    ProfileTestDir dir;
    std::string profile = dir.file("profile.db");
    Shape shape{};
    Dimming dimming{};
};

TEST_P(ScreenDimming, darkensTheScreenBesideTheStageToo) {
    const auto first = launch({}, FIRST_TAP, "first");
    ASSERT_TRUE(first) << "the first launch failed";
    // The first launch's overlay is shown only then: the second launch's menu is the same screen without it.
    std::string without, with = first->picture;
    std::vector<shot::Tap> taps;
    unsigned long frame = FIRST_TAP;
    auto now = launch(taps, frame, "second");
    ASSERT_TRUE(now) << "the second launch failed";
    without = now->picture;
    for (std::size_t i = 0; i < dimming.taps.size(); ++i) {
        const shot::Item* button = now->button(dimming.taps[i]);
        ASSERT_TRUE(button) << "no button \"" << dimming.taps[i] << "\" on " << now->picture;
        taps.push_back({frame, button->box.centerX(), button->box.centerY()});
        frame += i + 1 == dimming.taps.size() ? SETTLE : TAP_STEP;
        without = now->picture;
        now = launch(taps, frame, "step" + std::to_string(i));
        ASSERT_TRUE(now) << "the run after tapping " << dimming.taps[i] << " failed";
        with = now->picture;
    }
    const int x = shape.width - 6, y = static_cast<int>(shape.height * dimming.spotY);
    const int dark = brightnessAt(with, x, y), bright = brightnessAt(without, x, y);
    ASSERT_GE(dark, 0) << with;
    ASSERT_GE(bright, 0) << without;
    // A half-dark shade takes away about half of what is there; a dimming that stops at the stage's edge
    // leaves a side band as it was.
    EXPECT_LT(dark, bright * 0.8) << "at (" << x << ", " << y << ") of " << with << " beside " << without;
}

// The largest change of any colour channel from one pixel row to the next, down column x of a PNG file;
// -1 when it cannot be read.
int largestRowStep(const std::string& png, int x) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return -1;
    int largest = 0;
    for (int y = 1; y < rgb->h; ++y) {
        const auto* a = static_cast<const Uint8*>(rgb->pixels) + (y - 1) * rgb->pitch + x * 4;
        const auto* b = a + rgb->pitch;
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
    }
    SDL_FreeSurface(rgb);
    return largest;
}

// Beside the stage on a wide screen the background's edge runs on smoothly from top to bottom: no row of
// the side differs from the next by more than the slow change of the sky, where flat bands made steps.
TEST(ScreenSides, theSidesOfAWideScreenChangeColourSmoothly) {
    if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml")) GTEST_FAIL() << "no assets";
    ProfileTestDir dir;
    const std::string profile = dir.file("profile.db");
    const auto first = shot::run(1920, 1080, profile, {}, FIRST_TAP, dir.file("first"), "");
    ASSERT_TRUE(first) << "the first launch failed";
    const auto menu = shot::run(1920, 1080, profile, {}, FIRST_TAP, dir.file("menu"), "");
    ASSERT_TRUE(menu) << "the second launch failed";
    for (const int x : {6, 1920 - 6}) {
        const int step = largestRowStep(menu->picture, x);
        ASSERT_GE(step, 0) << menu->picture;
        EXPECT_LE(step, 2) << "at column " << x << " of " << menu->picture;
    }
}

// The loading screen on a wide screen: beside the stage its start image's edges run on, as the game's
// backgrounds do later, rather than black.
TEST(ScreenSides, theLoadingScreensSidesContinueItsPicture) {
    if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml")) GTEST_FAIL() << "no assets";
    ProfileTestDir dir;
    const auto loading = shot::run(1920, 1080, dir.file("profile.db"), {}, 3, dir.file("loading"), "");
    ASSERT_TRUE(loading) << "the run failed";
    // The stage is 810 pixels wide in the middle: its left edge at 555.
    for (const int y : {200, 540, 900}) {
        const int side = brightnessAt(loading->picture, 8, y), edge = brightnessAt(loading->picture, 560, y);
        ASSERT_GE(side, 0) << loading->picture;
        EXPECT_GT(edge, 20) << "the start image is not that dark: " << loading->picture;
        EXPECT_NEAR(side, edge, 8) << "at row " << y << " of " << loading->picture;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenDimming,
                         ::testing::Combine(::testing::ValuesIn(SHAPES), ::testing::ValuesIn(DIMMINGS)),
                         [](const ::testing::TestParamInfo<std::tuple<Shape, Dimming>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
