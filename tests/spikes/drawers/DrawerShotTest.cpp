// Every group of both drawers drawn with the real pictures and fonts by the software renderer, in English
// and in Korean, written to PNG files in the temporary folder for a person to look at, and checked at a
// few telling pixels.
#include "DrawerTestSupport.h"
#include "app/Constants.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Messages.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/drawers/PugPopUp.h"
#include "spikes/drawers/TitleButton.h"
#include "spikes/parser/ConfigParser.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One read-back pixel without its alpha. Each channel is 0 to 255, so the sum of the three serves
// as a rough brightness.
struct Pixel {
    int r = 0, g = 0, b = 0;
};

class DrawerShot : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const fs::path root = BRIMVEX_RES_DIR;
        for (const std::string& needed :
             {std::string("config.xml"), std::string("sd/atlas.xml"), std::string("strings_ko.txt"),
              std::string("fonts/NotoSans-ExtraLight.ttf")})
            if (!fs::exists(root / needed)) GTEST_SKIP() << "the generated assets are not built: " << needed;
        GlobalProfile::open("");
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
        pf::Tweens::main().purge();
        savedHd_ = Constants::HD;
        Constants::HD = false;
        Resources::reset();
        Resources::setRoot(root.string());
        pf::FontRegistry::clear();
        ASSERT_GT(Resources::registerFonts(), 0);
        pf::FontEngine::setCurrent(&fonts_);
        pf::FontEngine::setDensity(1);
        TextTables::setLanguageOverride(GetParam());
        Resources::loadCommonAssets(nullptr);
        for (int i = 0; i < 100000 && Resources::assets().update(); ++i) {
        }
        ASSERT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();
        Resources::loadTexts();
        StuffManager::getInstance().buyLevel(drawertest::levels().front(), 0);

        surface_ = SDL_CreateRGBSurfaceWithFormat(0, Constants::WIDTH, Constants::HEIGHT, 32,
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
        if (!ready_) return;
        stage_.removeChildren();
        levelDrawer.reset();
        menuDrawer.reset();
        background_.reset();
        // A pop-up that left (the spinning-ball show, gone with its drawer) leaves the manager's stack at its
        // next flush, which the tweens would have run: it must not wait for them, or its modal cover stays
        // for whatever test comes next.
        pf::PopUpManager::main().flush();
        pf::Tweens::main().purge();
        pf::TextureSource::setBackend(nullptr);
        renderer_.reset();
        SDL_DestroyRenderer(sdl_);
        SDL_FreeSurface(surface_);
        pf::FontEngine::setCurrent(nullptr);
        pf::FontRegistry::clear();
        TextTables::setLanguageOverride("");
        Resources::reset();
        SoundManager::setInstance(nullptr);
        Constants::HD = savedHd_;
        GlobalProfile::open("");
    }
    // Shows a group, lets its fade end, and draws the stage into a file.
    void shoot(const std::string& name, const std::function<void()>& show) {
        show();
        for (int i = 0; i < 30; ++i)
            pf::Tweens::main().advanceTime(1.0 / 60);
        draw();
        const std::string path =
            (fs::temp_directory_path() / ("brimvex-drawer-" + std::string(GetParam()) + "-" + name + ".png"))
                .string();
        EXPECT_TRUE(renderer_->saveScreenshot(path)) << path;
    }
    void draw() {
        list_.clear();
        pf::RenderContext ctx(list_);
        pf::RenderState state;
        stage_.render(ctx, state);
        renderer_->clear(stage_.backgroundColor());
        renderer_->draw(list_);
    }
    // The pixels last drawn inside `r` (stage points are the surface's pixels here), row by row.
    std::vector<Uint32> pixels(const pf::Rectangle& r) {
        SDL_Rect area{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                      static_cast<int>(r.height)};
        SDL_Rect whole{0, 0, Constants::WIDTH, Constants::HEIGHT};
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&area, &whole, &clipped)) return {};
        std::vector<Uint32> px(static_cast<std::size_t>(clipped.w) * clipped.h);
        SDL_RenderReadPixels(sdl_, &clipped, SDL_PIXELFORMAT_ABGR8888, px.data(), clipped.w * 4);
        return px;
    }
    // The share of pixels that differ between two reads of the same area.
    static double differing(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        if (a.empty() || a.size() != b.size()) return 0;
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return static_cast<double>(n) / static_cast<double>(a.size());
    }
    static void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60)
            pf::Tweens::main().advanceTime(1.0 / 60);
    }
    Pixel at(double x, double y) {
        Uint32 px = 0;
        SDL_Rect r{static_cast<int>(x), static_cast<int>(y), 1, 1};
        SDL_RenderReadPixels(sdl_, &r, SDL_PIXELFORMAT_ABGR8888, &px, 4);
        std::uint8_t c[4];
        std::memcpy(c, &px, 4);
        return {c[0], c[1], c[2]};
    }

    // The host's functions point back into the recorder, so it must outlive both drawers. Being
    // declared before them, it is also destroyed after them.
    drawertest::Recorder recorder;
    std::unique_ptr<MenuDrawer> menuDrawer;
    std::unique_ptr<LevelDrawer> levelDrawer;
    pf::Stage stage_{static_cast<double>(Constants::WIDTH), static_cast<double>(Constants::HEIGHT)};

  private:
    pf::SdlFontEngine fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<pf::SdlRenderer> renderer_;
    std::unique_ptr<pf::Image> background_;
    pf::RenderList list_;
    bool savedHd_ = false;
    bool ready_ = false;
};

TEST_P(DrawerShot, sideMenuGroups) {
    menuDrawer = std::make_unique<MenuDrawer>(recorder.host());
    stage_.addChild(menuDrawer.get());
    using G = MenuDrawer::Group;
    const std::pair<const char*, G> groups[] = {{"main", G::Main},
                                                {"options", G::Options},
                                                {"services", G::GameServices},
                                                {"support", G::Support},
                                                {"credits", G::Credits}};
    // The copy g = g is needed because C++17 does not let a lambda capture a structured binding by
    // reference.
    for (const auto& [name, g] : groups)
        shoot(std::string("menu-") + name, [&, g = g] { menuDrawer->showGroup(g); });
    // The shop is shot last, so the two pixels below are read from its picture.
    shoot("menu-shop", [&] { menuDrawer->openShop(); });
    // The drawer's band darkens the background; beyond the band it is untouched.
    const Pixel band = at(Constants::SCREEN_X_OFFSET + 200, 1000);
    const Pixel beyond = at(Constants::SCREEN_X_OFFSET + MenuDrawer::DRAWER_WIDTH + 20, 1000);
    // Only the two sums are compared, so the check does not depend on the exact colours of the
    // theme's picture.
    EXPECT_LT(band.r + band.g + band.b, beyond.r + beyond.g + beyond.b);
}

// A group title too long for one line is broken onto two at a readable size, not shrunk to a small line;
// a short one keeps its full size. Languages whose titles fit in one line keep them whole.
TEST_P(DrawerShot, longGroupTitlesTakeTwoLinesAtAReadableSize) {
    for (const char* key : {Messages::OPTIONS_TITLE, Messages::MENU_TITLE, MenuDrawer::GAME_SERVICES_TITLE}) {
        TitleButton title(key, MenuDrawer::DRAWER_WIDTH);
        pf::TextField& field = title.textField();
        EXPECT_GE(field.drawnFontSize(), TitleButton::TEXT_SIZE / 2) << key;
        // Half a unit of slack allows for rounding in the text measurement.
        EXPECT_LE(field.textBounds().width, field.boxWidth() + 0.5) << key;
        EXPECT_LE(field.textBounds().height, field.boxHeight() + 0.5) << key;
    }
    TitleButton shortTitle(Messages::OPTIONS_TITLE, MenuDrawer::DRAWER_WIDTH);
    // The same key passes the loop above with half the size; here it must keep at least nine
    // tenths, which catches a short title being shrunk for no need.
    EXPECT_GE(shortTitle.textField().drawnFontSize(), TitleButton::TEXT_SIZE * 0.9);
}

TEST_P(DrawerShot, levelDrawerGroups) {
    // The profile is changed before the drawer is built, so the tiles start in these states. Theme
    // 3 and balls 201 and 204 then stand unlocked beside locked ones in the shot of items 1.
    GlobalProfile::getInstance().unlockLevel(1);
    GlobalProfile::getInstance().unlockTheme(3);
    GlobalProfile::getInstance().unlockBall(201);
    GlobalProfile::getInstance().unlockBall(204);
    levelDrawer = std::make_unique<LevelDrawer>(recorder.host(), drawertest::levels());
    // The width is measured in the drawer's own space, and the drawer is moved so that its right
    // edge meets the right edge of the stage.
    levelDrawer->setX(Constants::WIDTH - levelDrawer->getBounds(levelDrawer.get()).width);
    stage_.addChild(levelDrawer.get());
    shoot("levels", [&] { levelDrawer->showLevels(); });
    for (std::size_t i : {0u, 1u, 3u})
        shoot("items" + std::to_string(i), [&, i] { levelDrawer->showItems(i); });
    shoot("shop", [&] { levelDrawer->openShop(2); });
    // The shop's video box is a strong colour against the drawer's dark band.
    const double boxX = levelDrawer->x() + GoodButton::BOX_X + 10;
    const Pixel box = at(boxX, ShopButton::BACK_HEIGHT + TitleButton::BACK_HEIGHT + 5);
    EXPECT_GT(box.r, 150);
}

TEST_P(DrawerShot, theSpinningBallShow) {
    menuDrawer = std::make_unique<MenuDrawer>(recorder.host());
    pf::PopUpManager::main().setRoot(&stage_);
    draw();
    const pf::Rectangle screen{0, 0, double(Constants::WIDTH), double(Constants::HEIGHT)};
    const std::vector<Uint32> without = pixels(screen);
    menuDrawer->getPug().show();
    for (int i = 0; i < 60 * 3; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    shoot("pug", [] { pf::PopUpManager::main().flush(); });
    // The show's balls are drawn where they stand: the big one in the middle and each small one on its
    // ring, each area unlike the same area of the stage drawn without the show.
    PugPopUp& pug = menuDrawer->getPug();
    const std::vector<Uint32> with = pixels(screen);
    auto areaOf = [&](const std::vector<Uint32>& whole, const pf::Rectangle& r) {
        std::vector<Uint32> area;
        for (int y = std::max(0, int(r.y)); y < std::min(int(Constants::HEIGHT), int(r.bottom())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(int(Constants::WIDTH), int(r.right())); ++x)
                area.push_back(whole[static_cast<std::size_t>(y) * Constants::WIDTH + x]);
        return area;
    };
    const pf::Rectangle big = pug.big().getBounds(nullptr);
    ASSERT_GT(big.width, 0);
    EXPECT_GT(differing(areaOf(with, big), areaOf(without, big)), 0.5) << "the big ball is not drawn";
    for (int k = 0; k < PugPopUp::SMALL_COUNT; ++k) {
        const pf::Rectangle small = pug.small(k).getBounds(nullptr);
        EXPECT_GT(differing(areaOf(with, small), areaOf(without, small)), 0.3) << "small ball " << k;
    }
    pf::PopUpManager::main().setRoot(nullptr);
}

// Fingers held down on several rows at once show every pressed look side by side with the others.
TEST_P(DrawerShot, pressedLooks) {
    GlobalProfile::getInstance().unlockLevel(1);
    GlobalProfile::getInstance().unlockBall(201);
    levelDrawer = std::make_unique<LevelDrawer>(recorder.host(), drawertest::levels());
    levelDrawer->setX(Constants::WIDTH - levelDrawer->getBounds(levelDrawer.get()).width);
    stage_.addChild(levelDrawer.get());
    pf::TouchProcessor touches(stage_);
    long finger = 0;
    auto press = [&](pf::DisplayObject& o) {
        const pf::Rectangle b = o.getBounds(nullptr);
        touches.began(finger++, b.x + b.width / 2, b.y + b.height / 2);
    };
    auto releaseAll = [&] { touches.cancelAll(); };
    // Each pressed button's area, drawn pressed, against the same area drawn released just before.
    auto expectPressedLooksDiffer = [&](const char* what, const std::vector<pf::DisplayObject*>& buttons) {
        draw();
        std::vector<std::vector<Uint32>> released;
        for (pf::DisplayObject* b : buttons)
            released.push_back(pixels(b->getBounds(nullptr)));
        for (pf::DisplayObject* b : buttons)
            press(*b);
        draw();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_GT(differing(pixels(buttons[i]->getBounds(nullptr)), released[i]), 0.02)
                << what << ": button " << i << " looks the same pressed";
        releaseAll();
    };
    levelDrawer->showLevels();
    run(0.5);
    expectPressedLooksDiffer("levels", {levelDrawer->getLevelButton(0), levelDrawer->getLevelButton(2),
                                        &levelDrawer->topCoinRow()});
    shoot("pressed-levels", [&] {
        press(*levelDrawer->getLevelButton(0));
        press(*levelDrawer->getLevelButton(2));
        press(levelDrawer->topCoinRow());
    });
    releaseAll();
    levelDrawer->showItems(1);
    run(0.5);
    expectPressedLooksDiffer("items", {levelDrawer->getThemeButton(4), levelDrawer->getBallButton(201),
                                       &levelDrawer->itemBackRow(1)});
    shoot("pressed-items", [&] {
        press(*levelDrawer->getThemeButton(4));
        press(*levelDrawer->getBallButton(201));
        press(*levelDrawer->getBallButton(202));
        press(*levelDrawer->getBallButton(205));
        press(levelDrawer->itemBackRow(1));
    });
    releaseAll();
    shoot("pressed-shop", [&] {
        levelDrawer->openShop(0);
        run(0.5);
        press(levelDrawer->getShop().adGood());
    });
    releaseAll();
    stage_.removeChild(levelDrawer.get());
    menuDrawer = std::make_unique<MenuDrawer>(recorder.host());
    stage_.addChild(menuDrawer.get());
    menuDrawer->getGiftButton().setNotification(true);
    shoot("pressed-menu", [&] {
        press(menuDrawer->getGiftButton());
        press(menuDrawer->row(MenuDrawer::Group::Main, MenuDrawer::CREDITS_INDEX));
    });
    releaseAll();
}

INSTANTIATE_TEST_SUITE_P(Languages, DrawerShot, ::testing::Values("en", "ko"));

// The gift row's badge beside "Daily Prize" in the languages whose text ends nearest it: between the last
// lit column of the text and the first of the badge's ring lies dark background.
class GiftBadgeShot : public DrawerShot {};

TEST_P(GiftBadgeShot, theBadgeKeepsClearOfTheTextsLastLetter) {
    menuDrawer = std::make_unique<MenuDrawer>(recorder.host());
    stage_.addChild(menuDrawer.get());
    menuDrawer->getGiftButton().setNotification(true);
    shoot("gift-badge", [&] { menuDrawer->showGroup(MenuDrawer::Group::Main); });
    const pf::Rectangle badge = menuDrawer->getGiftButton().badge().getBounds(nullptr);
    const pf::Rectangle row = menuDrawer->getGiftButton().getBounds(nullptr);
    auto lit = [&](int x) {
        for (int y = int(badge.y); y < int(badge.bottom()); ++y) {
            const Pixel p = at(x, y);
            if (p.r + p.g + p.b > 3 * 150) return true;
        }
        return false;
    };
    int ringLeft = int(badge.right());
    for (int x = int(badge.x); x < int(badge.right()); ++x)
        if (lit(x)) {
            ringLeft = x;
            break;
        }
    ASSERT_LT(ringLeft, int(badge.right())) << "no badge drawn";
    int textRight = int(row.x);
    for (int x = ringLeft - 1; x > int(row.x); --x)
        if (lit(x)) {
            textRight = x;
            break;
        }
    EXPECT_GE(ringLeft - textRight, 6) << "text ends at " << textRight << ", the ring starts at " << ringLeft;
}

INSTANTIATE_TEST_SUITE_P(Languages, GiftBadgeShot, ::testing::Values("en", "ru", "be", "vi", "uk", "tr"));

} // namespace
