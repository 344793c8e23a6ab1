// A round played by touch, drawn frame by frame the way the window draws it: each frame, drawn only where it
// changed, must equal the same frame drawn whole, while the figure turns under a finger, the ball flies,
// spikes come and go and the screen shakes.
#include "e2e/ScreenGame.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {

class PartialFrames : public ScreenGame {
  protected:
    static std::vector<std::uint32_t> pixels() {
        SDL_Renderer* sdl = engine->host().renderer().sdl();
        std::vector<std::uint32_t> px(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), SCREEN_WIDTH * 4);
        return px;
    }
};

TEST_F(PartialFrames, everyFrameDrawnInPartEqualsTheSameFrameDrawnWhole) {
    tapTheFingerStrip();
    ASSERT_FALSE(game().isMenuState());
    const Finger& finger = game().getMenu().getFinger();
    const pf::Rectangle strip =
        visiblePart(pixelsOf({0, finger.getAreaY(), double(Constants::WIDTH), finger.areaHeight()}));
    const double y = strip.y + strip.height / 2, x0 = strip.x + strip.width / 2;
    pf::SdlRenderer& renderer = engine->host().renderer();
    int inPart = 0, compared = 0;
    for (int frame = 0; frame < 360 && !game().isMenuState(); ++frame) {
        // A finger down for a second, dragged back and forth, then lifted for a second.
        const int phase = frame % 120;
        const double x = x0 + (phase < 30 ? phase : 60 - phase) * 6.0;
        if (phase == 0)
            engine->touchBegan(0, x, y);
        else if (phase < 60)
            engine->touchMoved(0, x, y);
        else if (phase == 60)
            engine->touchEnded(0, x, y);
        frames(1);
        engine->draw();
        renderer.present();
        inPart += renderer.drewInPart();
        const std::vector<std::uint32_t> seen = pixels();
        renderer.forgetScreen();
        engine->draw();
        renderer.present();
        ASSERT_FALSE(renderer.drewInPart());
        const std::vector<std::uint32_t> whole = pixels();
        int differing = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            differing += (seen[i] & 0xFFFFFF) != (whole[i] & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << "frame " << frame;
        ++compared;
    }
    EXPECT_GT(compared, 100);
    EXPECT_GT(inPart, compared / 2);
}

} // namespace
