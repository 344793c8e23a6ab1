#include "platform/display/RenderTexture.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/sdl/SdlRenderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A software renderer drawing into memory, read back pixel by pixel.
struct Canvas {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    pf::SdlRenderer renderer{sdl};
    pf::Stage stage{64, 64};
    pf::RenderList list;

    ~Canvas() {
        stage.removeChildren();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    void draw() {
        list.clear();
        pf::RenderContext ctx(list);
        pf::RenderState state;
        stage.render(ctx, state);
        renderer.clear(0x000000);
        renderer.draw(list);
    }
    SDL_Color at(int x, int y) {
        Uint32 px = 0;
        SDL_Rect r{x, y, 1, 1};
        SDL_RenderReadPixels(sdl, &r, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        SDL_Color c;
        std::memcpy(&c, &px, 4);
        return c;
    }
};

TEST(RenderTexture, showsWhatWasDrawnIntoItAndSurvivesALostContext) {
    Canvas canvas;
    pf::RenderTexture target(32, 32);
    pf::Quad red(10, 10, 0xFF0000);
    red.setPosition(100, 100); // its own position is part of the snapshot, then the matrix moves it
    target.draw(red, pf::Matrix::translation(-96, -96));
    pf::Image shown{pf::Texture(&target)};
    shown.setPosition(16, 16);
    canvas.stage.addChild(&shown);

    canvas.draw();
    EXPECT_EQ(canvas.at(16 + 5, 16 + 5).r, 255); // inside the drawn quad (4..14 in the texture)
    EXPECT_EQ(canvas.at(16 + 1, 16 + 1).r, 0);   // the texture is clear where nothing was drawn
    EXPECT_EQ(canvas.at(16 + 20, 16 + 20).r, 0);

    red.setColor(0x00FF00);          // later changes to the object do not reach the snapshot
    canvas.renderer.forgetUploads(); // as after SDL_RENDER_TARGETS_RESET
    canvas.draw();
    SDL_Color c = canvas.at(16 + 5, 16 + 5);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);

    target.clear();
    canvas.draw();
    EXPECT_EQ(canvas.at(16 + 5, 16 + 5).r, 0);
}

} // namespace
