// The pictures of the screens the menu does not show first lie, on the high-resolution set, on atlas pages
// that are read only when something first draws from them. Opened by touch (a round, the level drawer, the
// wheel, the shop, the side menu's achievements page), each such screen must still
// show them: hiding a picture drawn from such a page must change the screen where it lies, which a page
// that was never read (drawn clear) would not.
#include "app/KeyControls.h"
#include "e2e/ScreenGame.h"
#include "platform/display/Image.h"
#include "platform/sdl/SdlRenderer.h"
#include "spikes/GameDrawers.h"
#include "spikes/drawers/MenuDrawer.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace {

class LaterScreenPictures : public ScreenGame {
  protected:
    // The first launch opens on the figure's lesson; the menu shows its buttons once a round has been
    // played after it.
    static void SetUpTestSuite() {
        ScreenGame::SetUpTestSuite();
        if (!engine || !Game::exists()) return;
        engine->onKey = KeyControls::route;
        playUntilTheMenu();
        seconds(2);
        tapTheFingerStrip();
        finishTheRound();
    }
    static void finishTheRound() {
        if (playUntilTheOffer()) {
            seconds(0.6);
            tapOn(offer().noThanksButton());
        }
        playUntilTheMenu();
        seconds(2);
    }
    static void press(pf::Key key) {
        engine->key(key, true);
        frames(1);
        engine->key(key, false);
        frames(1);
    }
    struct Seen {
        int laterPagePictures = 0; // visible, drawn from a page read when drawn
        int laterPageShown = 0;    // ... of which hiding one changes the screen
        int pictures = 0;          // visible atlas pictures of any page
        int shown = 0;
    };

    static std::vector<std::uint32_t> screenPixels() {
        engine->host().renderer().forgetScreen();
        engine->draw();
        engine->host().renderer().present();
        SDL_Renderer* sdl = engine->host().renderer().sdl();
        std::vector<std::uint32_t> px(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), SCREEN_WIDTH * 4);
        return px;
    }
    // The pages the atlas's description marks as read when drawn (the ones read with it come first).
    static std::set<const pf::TextureSource*> laterPages() {
        std::set<const pf::TextureSource*> pages;
        const pf::TextureAtlas* atlas = Resources::assets().getTextureAtlas(Resources::ATLAS);
        std::ifstream in(std::string(BRIMVEX_RES_DIR) + "/" + Resources::getResolutionDir() +
                         Resources::ATLAS + ".xml");
        std::stringstream xml;
        xml << in.rdbuf();
        const auto files = pf::TextureAtlas::pageFilesOf(xml.str());
        for (size_t i = 1; atlas && i < atlas->pageCount() && i < files.size(); ++i)
            if (files[i].readWhenDrawn) pages.insert(atlas->page(i));
        return pages;
    }
    static std::set<const pf::TextureSource*> allPages() {
        std::set<const pf::TextureSource*> pages;
        const pf::TextureAtlas* atlas = Resources::assets().getTextureAtlas(Resources::ATLAS);
        for (size_t i = 0; atlas && i < atlas->pageCount(); ++i)
            pages.insert(atlas->page(i));
        return pages;
    }
    static void collect(pf::DisplayObject& o, std::vector<pf::Image*>& out) {
        if (!o.visible() || o.alpha() <= 0.05) return;
        if (auto* image = dynamic_cast<pf::Image*>(&o)) out.push_back(image);
        if (auto* sprite = dynamic_cast<pf::Sprite*>(&o))
            for (int i = 0; i < sprite->numChildren(); ++i)
                collect(*sprite->getChildAt(i), out);
    }
    static bool showsALaterPagePicture() {
        const std::set<const pf::TextureSource*> later = laterPages();
        std::vector<pf::Image*> images;
        collect(engine->stage(), images);
        for (pf::Image* image : images)
            if (later.count(image->texture().source()) && visiblePart(onScreen(*image)).width >= 4)
                return true;
        return false;
    }
    static bool differsWithin(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                              const pf::Rectangle& r) {
        const int x0 = std::max(0, int(r.x)), y0 = std::max(0, int(r.y));
        const int x1 = std::min(SCREEN_WIDTH, int(std::ceil(r.right()))),
                  y1 = std::min(SCREEN_HEIGHT, int(std::ceil(r.bottom())));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((a[size_t(y) * SCREEN_WIDTH + x] & 0xFFFFFF) !=
                    (b[size_t(y) * SCREEN_WIDTH + x] & 0xFFFFFF))
                    return true;
        return false;
    }
    // Every visible atlas picture on the screen, hidden in turn.
    static Seen look() {
        const std::set<const pf::TextureSource*> later = laterPages(), pages = allPages();
        std::vector<pf::Image*> images;
        collect(engine->stage(), images);
        const std::vector<std::uint32_t> whole = screenPixels();
        Seen seen;
        for (pf::Image* image : images) {
            if (!pages.count(image->texture().source())) continue;
            const pf::Rectangle r = visiblePart(onScreen(*image));
            if (r.width < 4 || r.height < 4) continue;
            const bool onLater = later.count(image->texture().source()) != 0;
            image->setVisible(false);
            const bool shows = differsWithin(whole, screenPixels(), r);
            image->setVisible(true);
            seen.pictures++;
            seen.shown += shows;
            seen.laterPagePictures += onLater;
            seen.laterPageShown += onLater && shows;
        }
        return seen;
    }
    static void expectShown(const Seen& seen, const char* screen) {
        SCOPED_TRACE(screen);
        EXPECT_GT(seen.pictures, 0);
        EXPECT_GT(seen.shown, 0);
        // The high-resolution set keeps these screens' pictures on pages read when drawn.
        if (Constants::HD) {
            EXPECT_GT(seen.laterPagePictures, 0);
            EXPECT_EQ(seen.laterPageShown, seen.laterPagePictures)
                << seen.laterPageShown << " of " << seen.laterPagePictures << " pictures show";
        }
        std::printf("%s: %d of %d pictures show, %d of %d from pages read when drawn\n", screen, seen.shown,
                    seen.pictures, seen.laterPageShown, seen.laterPagePictures);
    }
};

TEST_F(LaterScreenPictures, aRoundShowsItsPictures) {
    tapTheFingerStrip();
    ASSERT_FALSE(game().isMenuState()) << "the tap in the finger strip started nothing";
    // The round's own pictures (the bonuses) come after its first hits.
    frames(1);
    for (int i = 0; i < 60 * 60 && Constants::HD && !game().isMenuState() && !offer().isShown() &&
                    !showsALaterPagePicture();
         ++i)
        frames(1);
    expectShown(look(), "round");
    finishTheRound();
    EXPECT_TRUE(game().isMenuState());
}

TEST_F(LaterScreenPictures, theLevelDrawerShowsItsPictures) {
    ASSERT_TRUE(tapOn(game().getMenu().levelButton()));
    seconds(1.5);
    expectShown(look(), "level drawer");
    press(pf::Key::Back);
    seconds(1.5);
    EXPECT_TRUE(game().isMenuState());
}

TEST_F(LaterScreenPictures, theWheelShowsItsPictures) {
    ASSERT_TRUE(tapOn(game().getMenu().centerButton()));
    seconds(1.5);
    expectShown(look(), "wheel");
    press(pf::Key::Back);
    seconds(1.5);
}

TEST_F(LaterScreenPictures, theShopAndTheAchievementsPageShowTheirPictures) {
    ASSERT_TRUE(tapOn(game().getMenu().menuButton()));
    seconds(1);
    MenuDrawer& side = game().getMenuDrawer();
    ASSERT_TRUE(tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::SHOP_2_INDEX)));
    seconds(1);
    expectShown(look(), "shop");
    for (int i = 0; i < 3 && game().getDrawers().isAnyOpen(); ++i) {
        press(pf::Key::Back);
        seconds(1);
    }
    ASSERT_FALSE(game().getDrawers().isAnyOpen());
    ASSERT_TRUE(tapOn(game().getMenu().menuButton()));
    seconds(1);
    ASSERT_TRUE(tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::GC_INDEX)));
    seconds(1);
    // The achievements' own screen is drawn of shapes and texts; its page in the side menu has pictures.
    expectShown(look(), "achievements and leaderboards");
}

} // namespace
