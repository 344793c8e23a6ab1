// The prize wheel screen drawn with the real pictures and fonts by the software renderer, written to PNG
// files in the temporary folder for a person to look at, and checked at a few telling pixels.
#include "spikes/gift/GiftScreen.h"

#include "GiftTestSupport.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Image.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlRenderer.h"
#include "spikes/TextTables.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r = 0, g = 0, b = 0;
    // Plain mean of the channels in whole numbers, used to compare brightness and not colour.
    int light() const { return (r + g + b) / 3; }
};

// The parameter chooses the picture set: true draws the hd pictures at two pixels per point, false
// the sd pictures at one.
class GiftScreenShot : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const fs::path root = BRIMVEX_RES_DIR;
        const std::string dir = GetParam() ? "hd/" : "sd/";
        // Looked up before any shared state is changed, so a skipped test has nothing to put back.
        for (const std::string needed :
             {std::string("config.xml"), dir + "atlas.xml", dir + "atlas.png",
              std::string("strings_en_us.txt"), std::string("fonts/NotoSans-ExtraLight.ttf")})
            if (!fs::exists(root / needed)) GTEST_SKIP() << "the generated assets are not built: " << needed;
        // The old value is kept because Constants::HD is shared by the whole program. It is set
        // before the resources are loaded, so that the loading below meets the right resolution.
        savedHd_ = Constants::HD;
        Constants::HD = GetParam();
        density_ = GetParam() ? 2 : 1;
        Resources::reset();
        Resources::setRoot(root.string());
        pf::FontRegistry::clear();
        ASSERT_GT(Resources::registerFonts(), 0);
        pf::FontEngine::setCurrent(&fonts_);
        pf::FontEngine::setDensity(density_);
        TextTables::setLanguageOverride("en");
        Resources::loadCommonAssets(nullptr);
        // Each update does a part of the loading and returns false once nothing is left. The limit
        // keeps a loader that never finishes from hanging the test.
        for (int i = 0; i < 100000 && Resources::assets().update(); ++i) {
        }
        ASSERT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();
        Resources::loadTexts();

        // The surface is measured in pixels, so the stage size in points is multiplied by the
        // density.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(Constants::WIDTH * density_),
                                                  static_cast<int>(Constants::HEIGHT * density_), 32,
                                                  SDL_PIXELFORMAT_ABGR8888);
        sdl_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<pf::SdlRenderer>(sdl_);
        pf::TextureSource::setBackend(renderer_.get());

        const Resources::ThemeRef theme = Resources::getStartTheme();
        background_ = Resources::getImage("", std::to_string(theme.id));
        background_->setFrameSize(Constants::WIDTH, Constants::HEIGHT);
        stage_.addChild(background_.get());
        ready_ = true;
    }
    void TearDown() override {
        // After a skip ready_ is still false and the objects below were never made.
        if (!ready_) return;
        // The order matters. The stage holds plain pointers, so it lets go of its children before
        // they are freed. The backend is unset before the renderer it points to is destroyed, and
        // SDL's renderer goes before the surface it draws into.
        stage_.removeChildren();
        screen.reset();
        background_.reset();
        pf::TextureSource::setBackend(nullptr);
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        pf::FontEngine::setCurrent(nullptr);
        pf::FontEngine::setDensity(1);
        pf::FontRegistry::clear();
        TextTables::setLanguageOverride("");
        Resources::reset();
        Constants::HD = savedHd_;
    }

    // Where the main menu rests its figure, by the menu's own rule, with the real picture sizes.
    void placeLikeTheMenu() {
        const double scoreBottom = Constants::SCREEN_TOP_Y_OFFSET + 130 + 60;
        const double fingerTop =
            Constants::HEIGHT - Resources::getTexture(Resources::ATLAS, "fingerArea").height() - 28;
        const double row = Resources::getTexture(Resources::ATLAS, "buttons/settings").height();
        const double room = std::min(Constants::WIDTH - 40.0, fingerTop - scoreBottom - row - 60);
        // The wheel is 722 points across. It shrinks only when the room is smaller: 650 points
        // give 650 / 722, about 0.90. With enough room the scale is 186 / 251, about 0.74, for a
        // diameter of about 535.
        host.minFormScale = 722 > room ? room / 722 : 186.0 / 251;
        const double d = 722 * host.minFormScale;
        // The free height is split into three equal gaps and rounded to whole points, so 100
        // points left over give gaps of 33. The centre lies one gap and half a diameter below the
        // score.
        const double gap = std::floor((fingerTop - row - d - scoreBottom) / 3 + 0.5);
        host.smallFormY = static_cast<int>(scoreBottom + gap + d / 2);
    }
    void build() {
        // The host's scale and position have to be filled in before the screen is built from it.
        placeLikeTheMenu();
        screen = std::make_unique<GiftScreen>(host);
        screen->setReminder([](unsigned) {});
        screen->setTracker([](const std::string&, const std::string&) {});
        stage_.addChild(screen.get());
    }
    void draw(const std::string& name) {
        list_.clear();
        pf::RenderContext ctx(list_);
        pf::RenderState state;
        // The display tree is laid out in points; scaling by the density turns them into the
        // surface's pixels.
        state.matrix = pf::Matrix::scaling(density_, density_);
        stage_.render(ctx, state);
        renderer_->clear(stage_.backgroundColor());
        renderer_->draw(list_);
        const std::string path = (fs::temp_directory_path() /
                                  ("brimvex-wheel-" + std::string(GetParam() ? "hd-" : "") + name + ".png"))
                                     .string();
        EXPECT_TRUE(renderer_->saveScreenshot(path)) << path;
    }
    void loseContext() {
        // Forgetting the uploads plays the lost context, and only then are the textures restored.
        // The next draw has to work from what was restored.
        renderer_->forgetUploads();
        Resources::assets().restoreTextures();
    }
    // Takes stage points: at density 2 the point (384, 100) reads pixel (768, 200). It sees the
    // last draw, so draw must be called first.
    Pixel at(double x, double y) {
        Uint32 px = 0;
        SDL_Rect r{static_cast<int>(x * density_), static_cast<int>(y * density_), 1, 1};
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        std::uint8_t c[4];
        std::memcpy(c, &px, 4);
        return {c[0], c[1], c[2]};
    }
    // A point of the wheel group's frame (the wheel's centre is its origin) on the stage.
    pf::Point onStage(double x, double y) { return screen->getWheelGroup().localToGlobal({x, y}); }

    gifttest::GiftWorld world;
    gifttest::TestHost host;
    std::unique_ptr<GiftScreen> screen;

  private:
    bool ready_ = false;
    bool savedHd_ = false;
    double density_ = 1;
    pf::SdlFontEngine fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<pf::SdlRenderer> renderer_;
    pf::Stage stage_{Constants::WIDTH, Constants::HEIGHT};
    // Owned here; the stage is given only a plain pointer.
    std::unique_ptr<pf::Image> background_;
    pf::RenderList list_;
};

TEST_P(GiftScreenShot, theWheelWithItsPointerTheSpinButtonAndTheTexts) {
    build();
    world.run(1.05);
    draw("ready");
    // The spin button's red disc, above its text.
    const pf::Point button = onStage(0, -55);
    const Pixel red = at(button.x, button.y);
    // Red is compared with green instead of a fixed colour, which leaves room for shading and
    // smoothing in the picture.
    EXPECT_GT(red.r, red.g + 60);

    screen->spin();
    world.run(3.0 + 4 / 30.0);
    draw("glow");
    world.run(4 / 30.0);
    draw("win");
    world.run(2);
    draw("video");
    // The won sector stands at the pointer. The notch shows what lies behind the wheel, darker than the
    // sector's light rim beside it.
    const pf::Point notch = onStage(0, 292);
    const pf::Point rim = onStage(-40, 292);
    const int sectorLight = at(rim.x, rim.y).light();
    // At y = 292 the notch is about 9 points wide on either side of the middle, so x = 0 lies
    // inside it and x = -40 well outside. The margin of 40 keeps slight shading from passing as a
    // notch.
    EXPECT_LT(at(notch.x, notch.y).light() + 40, sectorLight);
    // The sector's count is cut out of it: somewhere across the digits the backdrop shows through.
    int darkest = 255;
    // Where the digits fall depends on the count and the font, so a grid is searched and its
    // darkest point taken.
    for (double y = 215; y <= 255; y += 4)
        for (double x = -40; x <= 40; x += 2) {
            const pf::Point p = onStage(x, y);
            darkest = std::min(darkest, at(p.x, p.y).light());
        }
    EXPECT_LT(darkest + 40, sectorLight);

    // A lost graphics context: every upload is gone and the sector pictures are cut again.
    std::vector<int> shown;
    // A grid of 29 by 29 points over the wheel, taken from the last picture before the context is
    // lost.
    for (double y = -280; y <= 280; y += 20)
        for (double x = -280; x <= 280; x += 20) {
            const pf::Point p = onStage(x, y);
            shown.push_back(at(p.x, p.y).light());
        }
    loseContext();
    draw("restored");
    std::vector<int> again;
    for (double y = -280; y <= 280; y += 20)
        for (double x = -280; x <= 280; x += 20) {
            const pf::Point p = onStage(x, y);
            again.push_back(at(p.x, p.y).light());
        }
    // No time passes between the two pictures, so the restored one must match at every sampled
    // point, without tolerance.
    EXPECT_EQ(again, shown);

    // Pressed, the video look takes its smaller picture, text and icon.
    pf::Touch touch;
    touch.phase = pf::TouchPhase::Began;
    // The touch is built by hand and sent straight to the button, so the target has to be filled
    // in here. The point is the wheel's centre, turned into stage coordinates.
    touch.target = &screen->getSpinButton();
    const pf::Point centre = onStage(0, 0);
    touch.globalX = centre.x;
    touch.globalY = centre.y;
    std::vector<pf::Touch> touches{touch};
    pf::TouchEvent press(touches);
    screen->getSpinButton().dispatchEvent(press);
    EXPECT_EQ(screen->getSpinButton().state(), pf::Button::State::Down);
    draw("pressed");
    EXPECT_TRUE(screen->getSpinButton().isAd());
}

// Runs the whole test once for each resolution and names the runs sd and hd.
INSTANTIATE_TEST_SUITE_P(Resolutions, GiftScreenShot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "hd" : "sd"; });

} // namespace
