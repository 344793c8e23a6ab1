#include "platform/sdl/SdlHost.h"
#include "platform/sdl/InputSink.h"
#include "platform/services/ScreenAwake.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define BRIMVEX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIMVEX_LEAK_CHECKED 1
#endif
#endif
#ifdef BRIMVEX_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct PlannedCase {
    const char* name;
    bool headless;
    int screenWidth;
    int screenHeight;
};

class SdlHostPlannedScreen : public testing::TestWithParam<PlannedCase> {};

// Start-up picks the picture set from the planned screen before the window exists, so the plan must be the
// screen that opening then gives.
TEST_P(SdlHostPlannedScreen, IsTheScreenThatOpeningGives) {
    const PlannedCase& c = GetParam();
    if (!c.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
#ifdef BRIMVEX_LEAK_CHECKED
    // The offscreen window's EGL driver keeps what it allocates until the process ends, after it was
    // unloaded: not this program's to report.
    __lsan::ScopedDisabler driverAllocations;
#endif
    std::string error;
    if (!pf::SdlHost::initVideo(c.headless, error)) GTEST_SKIP() << "no video: " << error;
    pf::HostOptions o;
    o.headless = c.headless;
    o.screenWidth = c.screenWidth;
    o.screenHeight = c.screenHeight;
    int plannedW = 0, plannedH = 0;
    pf::SdlHost::plannedScreenSize(o, plannedW, plannedH);
    pf::SdlHost host;
    if (!host.open(o, error)) GTEST_SKIP() << "cannot open: " << error;
    EXPECT_EQ(plannedW, host.screenWidth());
    EXPECT_EQ(plannedH, host.screenHeight());
    EXPECT_GT(plannedH, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdlHostPlannedScreen,
                         testing::Values(PlannedCase{"headlessDefault", true, 0, 0},
                                         PlannedCase{"headlessPhone", true, 1080, 1920},
                                         PlannedCase{"windowDefault", false, 0, 0},
                                         PlannedCase{"windowEmulatingATablet", false, 768, 1024}),
                         [](const auto& info) { return std::string(info.param.name); });

// F11 on a window that started full screen: out of full screen it has the size and the centred place of a
// windowed start, however large the display made it; F11 again takes it back to full screen.
TEST(SdlHostFullScreen, leavingAFullScreenStartGivesTheWindowedSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
#ifdef BRIMVEX_LEAK_CHECKED
    __lsan::ScopedDisabler driverAllocations;
#endif
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(false, error)) << error;
    pf::HostOptions windowed;
    pf::SdlHost plain;
    ASSERT_TRUE(plain.open(windowed, error)) << error;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(plain.window(), &ww, &wh);
    ASSERT_GT(ww, 0);
    pf::HostOptions o;
    o.fullscreen = true;
    pf::SdlHost host;
    ASSERT_TRUE(host.open(o, error)) << error;
    ASSERT_TRUE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    host.toggleFullscreen();
    EXPECT_FALSE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(host.window(), &w, &h);
    EXPECT_EQ(w, ww);
    EXPECT_EQ(h, wh);
    SDL_Rect display{};
    SDL_GetDisplayBounds(0, &display);
    SDL_GetWindowPosition(host.window(), &x, &y);
    EXPECT_NEAR(x, display.x + (display.w - w) / 2, 1) << "centred";
    EXPECT_NEAR(y, display.y + (display.h - h) / 2, 1) << "centred";
    host.toggleFullscreen();
    EXPECT_TRUE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Takes the window's events and does nothing with them.
class IgnoredInput : public pf::InputSink {
  public:
    void touchBegan(long, double, double) override {}
    void touchMoved(long, double, double) override {}
    void touchEnded(long, double, double) override {}
    void key(pf::Key, bool) override {}
    void axis(double) override {}
    void gamepadRemoved() override {}
    void mouseMoved() override {}
    void activate() override {}
    void deactivate() override {}
    void resized() override {}
    void texturesLost() override {}
    void quit() override {}
};

void sendWindowEvent(pf::SdlHost& host, Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(host.window());
    SDL_PushEvent(&e);
    IgnoredInput input;
    host.pumpEvents(input);
}

// A window lets the screen saver be, except while the game holds the screen on through the window's own
// ScreenAwake and the window is in front; closing the window lets go of it and takes it away.
TEST(SdlHostScreenAwake, anOpenWindowHoldsTheScreenSaverOffOnlyWhenAskedAndClosingLetsGo) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
#ifdef BRIMVEX_LEAK_CHECKED
    __lsan::ScopedDisabler driverAllocations;
#endif
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(false, error)) << error;
    pf::SdlHost host;
    ASSERT_TRUE(host.open(pf::HostOptions{}, error)) << error;
    pf::ScreenAwake* awake = pf::ScreenAwake::current();
    ASSERT_NE(awake, nullptr);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the menu leaves the screen saver on";
    awake->hold();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // A round paused behind another window, or minimised, lets the screen saver be until it is back.
    sendWindowEvent(host, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    sendWindowEvent(host, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    sendWindowEvent(host, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    sendWindowEvent(host, SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    awake->letGo();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    // Back in front with no round, nothing is held.
    sendWindowEvent(host, SDL_WINDOWEVENT_FOCUS_LOST);
    sendWindowEvent(host, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    awake->hold();
    host.close();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "a closed window holds nothing";
    EXPECT_EQ(pf::ScreenAwake::current(), nullptr);
}

} // namespace
