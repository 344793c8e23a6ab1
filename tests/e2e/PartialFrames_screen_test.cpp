// The game played by touch and drawn frame by frame the way the window draws it: each frame, drawn only where
// it changed, must equal the same frame drawn whole. A round (the figure turning under a finger, the ball
// flying, spikes coming and going, the screen shaking, the score rising), and every screen whose texts change
// while nothing else moves: the video break's countdown in the second chance and in the shop, the coin rows
// counting in the menu, the shop and the level drawer, and the wheel's timer. A text drawn anew is a new
// picture of the same size, often where the old one lay; it must never pass for the old one.
#include "app/KeyControls.h"
#include "e2e/ScreenGame.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlRenderer.h"
#include "spikes/CoinManager.h"
#include "spikes/GameDrawers.h"
#include "spikes/StuffManager.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/gift/GiftScreen.h"
#include "spikes/gift/SpinButton.h"
#include "spikes/parser/LevelTemplate.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class PartialFrames : public ScreenGame {
  protected:
    // The first launch opens on the figure's lesson; the menu shows its buttons once a round has been
    // played after it. Each test starts from that menu, whichever ran before it in this process.
    static void SetUpTestSuite() {
        ScreenGame::SetUpTestSuite();
        if (!engine || !Game::exists()) return;
        engine->onKey = KeyControls::route;
        playUntilTheMenu();
        seconds(2);
        tapTheFingerStrip();
        if (playUntilTheOffer()) {
            seconds(0.6);
            tapOn(offer().noThanksButton());
        }
        playUntilTheMenu();
    }
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped()) return;
        toTheMenuIdle();
    }

    static std::vector<std::uint32_t> pixels() {
        SDL_Renderer* sdl = engine->host().renderer().sdl();
        std::vector<std::uint32_t> px(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), SCREEN_WIDTH * 4);
        return px;
    }
    static void collectTexts(const pf::DisplayObject& o, std::set<std::string>& out) {
        if (!o.visible() || o.alpha() <= 0.05) return;
        if (const auto* text = dynamic_cast<const pf::TextField*>(&o)) out.insert(text->text());
        if (const auto* sprite = dynamic_cast<const pf::Sprite*>(&o))
            for (int i = 0; i < sprite->numChildren(); ++i)
                collectTexts(*sprite->getChildAt(i), out);
    }
    template <class T> static T* find(pf::DisplayObject& o) {
        if (auto* t = dynamic_cast<T*>(&o)) return t;
        if (auto* sprite = dynamic_cast<pf::Sprite*>(&o))
            for (int i = 0; i < sprite->numChildren(); ++i)
                if (T* t = find<T>(*sprite->getChildAt(i))) return t;
        return nullptr;
    }

    struct Compared {
        int frames = 0, inPart = 0;
        std::set<std::string> firstTexts, texts; // the texts shown on the first frame, and on any
        // Texts that appeared after the first frame.
        int newTexts() const {
            int n = 0;
            for (const std::string& t : texts)
                n += firstTexts.count(t) == 0;
            return n;
        }
    };
    // Plays up to `n` frames (`each` is called before each, and may end the run by returning false), each
    // drawn in part where the last one changed and then whole; both must show the same pixels.
    static Compared compareFrames(int n, const std::function<bool(int)>& each = {}) {
        pf::SdlRenderer& renderer = engine->host().renderer();
        renderer.forgetScreen();
        engine->draw();
        renderer.present();
        Compared c;
        collectTexts(engine->stage(), c.firstTexts);
        c.texts = c.firstTexts;
        for (int frame = 0; frame < n; ++frame) {
            if (each && !each(frame)) break;
            frames(1);
            engine->draw();
            renderer.present();
            c.inPart += renderer.drewInPart();
            const std::vector<std::uint32_t> seen = pixels();
            collectTexts(engine->stage(), c.texts);
            renderer.forgetScreen();
            engine->draw();
            renderer.present();
            EXPECT_FALSE(renderer.drewInPart());
            const std::vector<std::uint32_t> whole = pixels();
            int differing = 0;
            int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
            for (size_t i = 0; i < seen.size(); ++i)
                if ((seen[i] & 0xFFFFFF) != (whole[i] & 0xFFFFFF)) {
                    ++differing;
                    const int x = int(i % SCREEN_WIDTH), y = int(i / SCREEN_WIDTH);
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            EXPECT_EQ(differing, 0) << "frame " << frame << ", within x " << left << " to " << right << ", y "
                                    << top << " to " << bottom;
            if (differing != 0) break; // one frame is enough to see the fault
            ++c.frames;
        }
        return c;
    }
    static void press(pf::Key key) {
        engine->key(key, true);
        frames(1);
        engine->key(key, false);
        frames(1);
    }
    static void closeTheDrawers() {
        for (int i = 0; i < 4 && game().getDrawers().isAnyOpen(); ++i) {
            press(pf::Key::Back);
            seconds(1);
        }
        ASSERT_FALSE(game().getDrawers().isAnyOpen());
    }
    static void toTheMenuIdle() {
        for (int i = 0; i < 60 * 60 && !(game().isMenuState() && !offer().isShown() && ads().isLoaded());
             ++i) {
            if (ads().isShowing()) ads().close();
            frames(1);
        }
        ASSERT_TRUE(game().isMenuState());
        seconds(2.5); // the round's coins paid and counted
    }
};

TEST_F(PartialFrames, aRoundDrawnInPartEqualsTheSameRoundDrawnWhole) {
    tapTheFingerStrip();
    ASSERT_FALSE(game().isMenuState());
    const Finger& finger = game().getMenu().getFinger();
    const pf::Rectangle strip =
        visiblePart(pixelsOf({0, finger.getAreaY(), double(Constants::WIDTH), finger.areaHeight()}));
    const double y = strip.y + strip.height / 2, x0 = strip.x + strip.width / 2;
    const Compared c = compareFrames(360, [&](int frame) {
        if (game().isMenuState() || offer().isShown()) return false;
        // A finger down for a second, dragged back and forth, then lifted for a second.
        const int phase = frame % 120;
        const double x = x0 + (phase < 30 ? phase : 60 - phase) * 6.0;
        if (phase == 0)
            engine->touchBegan(0, x, y);
        else if (phase < 60)
            engine->touchMoved(0, x, y);
        else if (phase == 60)
            engine->touchEnded(0, x, y);
        return true;
    });
    EXPECT_GT(c.frames, 100);
    EXPECT_GT(c.inPart, c.frames / 2);
    EXPECT_GT(round().getScore(), 0u) << "the score's text never changed";
}

TEST_F(PartialFrames, theSecondChancesCountdownAndTheMenusCoinsCountingUp) {
    bool offered = false;
    for (int attempt = 0; attempt < 20 && !offered; ++attempt) {
        tapTheFingerStrip();
        offered = playUntilTheOffer();
        if (!offered) toTheMenuIdle();
    }
    ASSERT_TRUE(offered);
    seconds(0.6);
    ASSERT_TRUE(tapOn(offer().watchButton()));
    const Compared video = compareFrames(int(6 * Constants::FPS));
    for (const char* text :
         {"Reward in 5", "Reward in 4", "Reward in 3", "Reward in 2", "Reward in 1", "Reward earned"})
        EXPECT_EQ(video.texts.count(text), 1u) << text;
    ASSERT_TRUE(tapOn(ads().closeButton()));
    // The revived round ends; back in the menu its coins are paid and counted on the coin panel.
    ASSERT_TRUE(playUntilTheMenu());
    const std::int64_t before = game().getMenu().gemPanel().shownValue();
    const Compared coins = compareFrames(int(3 * Constants::FPS));
    if (game().getReward() > 0) {
        EXPECT_GT(game().getMenu().gemPanel().shownValue(), before);
        EXPECT_GE(coins.newTexts(), 3) << "the coin panel counted in " << coins.newTexts() << " steps";
    }
}

TEST_F(PartialFrames, theShopsVideoAndItsCoinRowCountingUp) {
    ASSERT_TRUE(tapOn(game().getMenu().menuButton()));
    seconds(1);
    MenuDrawer& side = game().getMenuDrawer();
    ASSERT_TRUE(tapOn(side.row(MenuDrawer::Group::Main, MenuDrawer::SHOP_2_INDEX)));
    seconds(1);
    const std::uint64_t coins = CoinManager::getInstance().getCoins();
    ASSERT_TRUE(tapOn(side.getShop().adGood()));
    ASSERT_TRUE(ads().isShowing());
    const Compared video = compareFrames(int(5.5 * Constants::FPS));
    EXPECT_GE(video.newTexts(), 5) << "the countdown's texts";
    ASSERT_TRUE(tapOn(ads().closeButton()));
    const Compared row = compareFrames(int(2 * Constants::FPS));
    EXPECT_GT(CoinManager::getInstance().getCoins(), coins);
    EXPECT_GE(row.newTexts(), 3) << "the shop's coin row counted in " << row.newTexts() << " steps";
    closeTheDrawers();
}

TEST_F(PartialFrames, theLevelDrawersCoinRowCountingDownAfterABallIsBought) {
    ASSERT_TRUE(tapOn(game().getMenu().levelButton()));
    seconds(1.5);
    LevelDrawer& drawer = game().getLevelDrawer();
    const unsigned level = game().getCurrentLevel()->getId();
    ASSERT_NE(drawer.getLevelButton(level), nullptr);
    ASSERT_TRUE(tapOn(*drawer.getLevelButton(level)));
    seconds(1);
    BallButton* locked = nullptr;
    for (unsigned id : game().getCurrentLevel()->getStuffBalls())
        if (BallButton* b = drawer.getBallButton(id);
            b && !locked && StuffManager::getInstance().isBallLocked(id))
            locked = b;
    ASSERT_NE(locked, nullptr);
    // Enough coins for it, so that the tap buys it.
    const std::int64_t short_ =
        std::int64_t(locked->getCost()) - std::int64_t(CoinManager::getInstance().getCoins());
    if (short_ > 0) CoinManager::getInstance().increase(short_ + 10);
    seconds(2);
    const std::uint64_t coins = CoinManager::getInstance().getCoins();
    ASSERT_TRUE(tapOn(*locked));
    const Compared row = compareFrames(int(2 * Constants::FPS));
    EXPECT_EQ(CoinManager::getInstance().getCoins(), coins - locked->getCost());
    EXPECT_GE(row.newTexts(), 3) << "the level drawer's coin row counted in " << row.newTexts() << " steps";
    closeTheDrawers();
}

TEST_F(PartialFrames, theWheelsTimerAfterASpin) {
    ASSERT_TRUE(tapOn(game().getMenu().centerButton()));
    seconds(1.5);
    GiftScreen* wheel = find<GiftScreen>(engine->stage());
    ASSERT_NE(wheel, nullptr);
    if (!wheel->isRefreshing()) {
        ASSERT_TRUE(tapOn(wheel->getSpinButton()));
        for (int i = 0; i < 20 * 60 && !wheel->isRefreshing(); ++i)
            frames(1);
    }
    ASSERT_TRUE(wheel->isRefreshing()) << "no timer after the spin";
    seconds(1);
    const Compared timer = compareFrames(int(3.2 * Constants::FPS));
    EXPECT_GE(timer.newTexts(), 3) << "the timer's seconds";
    press(pf::Key::Back);
    seconds(1.5);
}

} // namespace
