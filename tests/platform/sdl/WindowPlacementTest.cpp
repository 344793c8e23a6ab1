/*
 * Checks how a remembered window place is fitted to the displays present, written to a file and
 * read back. The fitting is a table of cases run through one parameterised test: each gives a kept
 * place, a list of displays and the expected rectangle. The file tests go through write and read
 * with a temporary folder, while malformed texts go straight to parse. A place that cannot be had
 * comes back as an empty result, which is checked before its contents are used.
 */
#include "platform/sdl/WindowPlacement.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

namespace {

using pf::WindowPlacement;
using Rect = WindowPlacement::Rect;

WindowPlacement at(int x, int y, int w, int h, bool full = false) {
    WindowPlacement p;
    p.window = {x, y, w, h};
    p.fullscreen = full;
    return p;
}

// The field what becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct WithinCase {
    const char* what;
    WindowPlacement kept;
    std::vector<Rect> displays;
    Rect expected;
};

class WindowPlacementWithin : public testing::TestWithParam<WithinCase> {};

TEST_P(WindowPlacementWithin, bringsTheWindowWhollyOntoADisplayThatIsThere) {
    const WithinCase& c = GetParam();
    const auto placed = c.kept.within(c.displays);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->window.x, c.expected.x);
    EXPECT_EQ(placed->window.y, c.expected.y);
    EXPECT_EQ(placed->window.w, c.expected.w);
    EXPECT_EQ(placed->window.h, c.expected.h);
    EXPECT_EQ(placed->fullscreen, c.kept.fullscreen);
}

const std::vector<Rect> ONE = {{0, 0, 1920, 1080}};
// The second display stands right of the first, beginning at x 1920, and is smaller both ways.
const std::vector<Rect> TWO = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

// A lost display centres the window: (1920 - 600) / 2 = 660 and (1080 - 800) / 2 = 140. One
// hanging over an edge moves just far enough: 1700 + 600 passes 1920, so x becomes 1320.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementWithin,
    testing::Values(
        WithinCase{"inside", at(100, 50, 600, 800), ONE, {100, 50, 600, 800}},
        WithinCase{"fullScreenKeepsItsWindowedPlace", at(100, 50, 600, 800, true), ONE, {100, 50, 600, 800}},
        WithinCase{"onTheSecondDisplay", at(2000, 100, 600, 800), TWO, {2000, 100, 600, 800}},
        // The second display is gone: centred on the first.
        WithinCase{"displayGone", at(2000, 100, 600, 800), ONE, {660, 140, 600, 800}},
        WithinCase{"partlyOffTheRight", at(1700, 500, 600, 800), ONE, {1320, 280, 600, 800}},
        WithinCase{"partlyAboveAndLeft", at(-50, -20, 600, 800), ONE, {0, 0, 600, 800}},
        WithinCase{"largerThanTheDisplay", at(0, 0, 2500, 1500), ONE, {0, 0, 1920, 1080}},
        // Mostly on the second display, which is smaller: shrunk and moved onto it.
        WithinCase{"mostlyOnASmallerDisplay", at(1900, 0, 1500, 1200), TWO, {1920, 0, 1280, 1024}}),
    [](const testing::TestParamInfo<WithinCase>& info) { return std::string(info.param.what); });

TEST(WindowPlacement, noDisplayNoPlace) {
    EXPECT_FALSE(at(0, 0, 600, 800).within({}));
}

// A negative x is kept, as a window may stand left of the first display; full screen is written as
// 1.
TEST(WindowPlacement, readsBackWhatItWrote) {
    ProfileTestDir dir;
    std::string why;
    ASSERT_TRUE(at(-30, 40, 640, 853, true).write(dir.file("window"), why)) << why;
    const auto back = WindowPlacement::read(dir.file("window"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toText(), "-30 40 640 853 1\n");
}

TEST(WindowPlacement, refusesWhatIsNotAPlacement) {
    for (const char* text : {"", "1 2 3", "0 0 640 480 2", "0 0 640 480 1 extra", "0 0 50 480 0",
                             "x 0 640 480 0", "0 0 640 99999999999999 0"})
        EXPECT_FALSE(WindowPlacement::parse(text)) << "'" << text << "'";
    // The line end that toText writes must be accepted, though other trailing text is not.
    EXPECT_TRUE(WindowPlacement::parse("0 0 640 480 0\n"));
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("big"),
                          std::string(WindowPlacement::MAX_FILE_BYTES + 1, ' ') + "0 0 640 480 0");
    EXPECT_FALSE(WindowPlacement::read(dir.file("big")));
    EXPECT_FALSE(WindowPlacement::read(dir.file("missing")));
    EXPECT_FALSE(WindowPlacement::read(dir.path().string()));
}

} // namespace
