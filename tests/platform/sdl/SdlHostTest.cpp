#include "platform/sdl/SdlHost.h"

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

} // namespace
