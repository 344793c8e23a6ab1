/*
 * Triggers the rows and tiles of a LevelDrawer from code and compares the profile, the coin
 * balance, the button states and the shown group with what should follow. The drawer reaches its
 * host through the recorder, which keeps the sounds, events, selections and video requests for the
 * tests to read. The group asked for becomes current at once, but fades and counting coin rows
 * need time to pass, so tests that look at their end advance it first. Level rows are reached by
 * position in levels(), themes and balls by their own ids.
 */
#include "spikes/drawers/LevelDrawer.h"

#include "DrawerTestSupport.h"
#include "app/Constants.h"
#include "spikes/Sounds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using drawertest::levels;

// Every text shown anywhere in `o`'s visible tree.
void collectTexts(pf::DisplayObject& o, std::vector<std::string>& out) {
    // A hidden object hides its whole subtree, so texts below it are left out even if their own
    // fields are visible. Alpha is not looked at: a dimmed row still counts as shown.
    if (!o.visible()) return;
    if (auto* field = dynamic_cast<pf::TextField*>(&o)) out.push_back(field->text());
    if (auto* sprite = dynamic_cast<pf::Sprite*>(&o))
        for (pf::DisplayObject* c : sprite->children())
            collectTexts(*c, out);
}

std::vector<std::string> shownTexts(pf::DisplayObject& o) {
    std::vector<std::string> out;
    collectTexts(o, out);
    return out;
}

// The whole text must match, so looking for "200" does not succeed on a field that reads "1200".
bool shows(pf::DisplayObject& o, const std::string& text) {
    for (const std::string& t : shownTexts(o))
        if (t == text) return true;
    return false;
}

class LevelDrawerTest : public drawertest::DrawerWorld {
  protected:
    void SetUp() override {
        DrawerWorld::SetUp();
        drawer = std::make_unique<LevelDrawer>(recorder.host(), levels());
    }
    // The drawer goes first, while the world it was built in still stands; the base class is torn
    // down after it, the reverse of SetUp.
    void TearDown() override {
        drawer.reset();
        DrawerWorld::TearDown();
    }
    // getLevelButton takes a level's id, so the position is translated through levels() first.
    // Neither the position nor the returned pointer is checked, so pass only positions inside the
    // list.
    LevelButton& row(std::size_t position) { return *drawer->getLevelButton(levels()[position].getId()); }
    // The group is on show for good: visible, opaque and touchable.
    static bool onShow(pf::DisplayObject& g) { return g.visible() && g.alpha() == 1 && g.touchable(); }

    std::unique_ptr<LevelDrawer> drawer;
};

// Exactly one row is for sale at a time: the one after the last unlocked level. It shows its price
// where an unlocked row shows its name.
TEST_F(LevelDrawerTest, aFreshProfileShowsTheFirstNameTheSecondPriceAndLocksTheRest) {
    EXPECT_EQ(row(0).getState(), LevelButton::STATE_UNLOCKED);
    EXPECT_TRUE(shows(row(0), "City"));
    EXPECT_EQ(row(1).getState(), LevelButton::STATE_AVAILABLE);
    EXPECT_TRUE(shows(row(1), "200"));
    EXPECT_TRUE(row(1).touchable());
    for (std::size_t i = 2; i < levels().size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(i).getState(), LevelButton::STATE_LOCKED);
        EXPECT_DOUBLE_EQ(row(i).alpha(), 0.5);
        EXPECT_FALSE(row(i).touchable());
        EXPECT_FALSE(row(i).downSkin());
        EXPECT_FALSE(shows(row(i), std::to_string(levels()[i].getLevelCost())));
    }
    // The level list is current from construction on, without a call to showLevels().
    EXPECT_EQ(drawer->currentGroup(), &drawer->topGroup());
}

// The balance equals the price, the smallest sum that may buy. One trigger pays, unlocks the level
// with one theme and one ball, opens its item group, selects it and puts the next level up for
// sale.
TEST_F(LevelDrawerTest, buyingTheSecondLevelWithExactlyItsPriceUnlocksItsFirstItemsAndSelectsIt) {
    setCoins(200);
    row(1).trigger();
    EXPECT_EQ(coins(), 0u);
    EXPECT_EQ(row(1).getState(), LevelButton::STATE_UNLOCKED);
    EXPECT_TRUE(shows(row(1), "Forest"));
    EXPECT_EQ(drawer->getThemeButton(3)->getState(), ThemeButton::STATE_UNLOCKED);
    EXPECT_EQ(drawer->getThemeButton(4)->getState(), ThemeButton::STATE_LOCKED);
    EXPECT_EQ(drawer->getBallButton(201)->getState(), BallButton::STATE_UNLOCKED);
    EXPECT_EQ(drawer->getBallButton(202)->getState(), BallButton::STATE_LOCKED);
    EXPECT_TRUE(GlobalProfile::getInstance().isThemeUnlocked(3));
    EXPECT_TRUE(GlobalProfile::getInstance().isBallUnlocked(201));
    EXPECT_EQ(drawer->currentGroup(), &drawer->itemGroup(1));
    EXPECT_EQ(recorder.selected, std::vector<unsigned>{1});
    EXPECT_EQ(row(2).getState(), LevelButton::STATE_AVAILABLE);
    EXPECT_TRUE(shows(row(2), "300"));
    EXPECT_EQ(recorder.sounds, std::vector<std::string>{Sounds::CLICK});
    // The theme and the ball that come with the level send no events of their own.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0], std::make_pair(std::string("unlockLevel"), std::string("1")));
}

TEST_F(LevelDrawerTest, tooFewCoinsRefusesTheLevelAndChangesNothing) {
    setCoins(199);
    EXPECT_EQ(row(1).sound(), Sounds::CLICK); // the row's own click comes first
    row(1).trigger();
    EXPECT_EQ(coins(), 199u);
    EXPECT_EQ(row(1).getState(), LevelButton::STATE_AVAILABLE);
    EXPECT_FALSE(GlobalProfile::getInstance().isLevelUnlocked(1));
    EXPECT_FALSE(GlobalProfile::getInstance().isThemeUnlocked(3));
    EXPECT_EQ(recorder.sounds, std::vector<std::string>{Sounds::NO_CLICK});
    EXPECT_TRUE(recorder.selected.empty());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(drawer->currentGroup(), &drawer->topGroup());
}

// The items that come with a level are the first in its lists, not those with the lowest ids: here
// theme 8 comes and 7 stays locked, ball 402 comes and 401 stays locked.
TEST_F(LevelDrawerTest, aLevelListingTheHigherIdsFirstBringsThoseItems) {
    GlobalProfile& p = GlobalProfile::getInstance();
    p.unlockLevel(1);
    p.unlockLevel(2);
    // The levels were unlocked in the profile directly, not through the rows, so the drawer is
    // told to read it again before row 3 is expected to be for sale.
    drawer->refreshUi();
    ASSERT_EQ(row(3).getState(), LevelButton::STATE_AVAILABLE);
    setCoins(400);
    row(3).trigger();
    EXPECT_TRUE(p.isThemeUnlocked(8));
    EXPECT_FALSE(p.isThemeUnlocked(7));
    EXPECT_TRUE(p.isBallUnlocked(402));
    EXPECT_FALSE(p.isBallUnlocked(401));
    EXPECT_EQ(drawer->getThemeButton(8)->getState(), ThemeButton::STATE_UNLOCKED);
    EXPECT_EQ(drawer->getBallButton(402)->getState(), BallButton::STATE_UNLOCKED);
    EXPECT_EQ(drawer->getBallButton(401)->getState(), BallButton::STATE_LOCKED);
    EXPECT_EQ(row(4).getState(), LevelButton::STATE_AVAILABLE);
}

// With 10000 coins the price cannot be the reason for the refusal; only the order can.
TEST_F(LevelDrawerTest, levelsAreBoughtOnlyInOrder) {
    setCoins(10000);
    row(2).trigger(); // locked: the row cannot even be pressed, and a trigger by code buys nothing
    EXPECT_FALSE(GlobalProfile::getInstance().isLevelUnlocked(2));
    EXPECT_EQ(coins(), 10000u);
    EXPECT_EQ(row(2).hitTest({10, 10}), nullptr);
}

TEST_F(LevelDrawerTest, anUnlockedLevelShowsItsItemsAndIsSelected) {
    row(0).trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->itemGroup(0));
    EXPECT_EQ(recorder.selected, std::vector<unsigned>{0});
    drawer->itemBackRow(0).trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->topGroup());
}

// The shop is opened from two different groups in one test, so a return target kept from the first
// opening would fail the second half.
TEST_F(LevelDrawerTest, theShopsBackRowReturnsToWhereItWasOpened) {
    drawer->showItems(1);
    drawer->itemCoinRow(1).trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->getShop());
    drawer->getShop().backRow().trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->itemGroup(1));

    drawer->showLevels();
    drawer->topCoinRow().trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->getShop());
    drawer->getShop().backRow().trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->topGroup());
}

// The steps come 0.05 s apart so that a request can land while an earlier fade is still running.
// An older fade that ends late must neither hide the group asked for last nor leave its own group
// visible.
TEST_F(LevelDrawerTest, theGroupLastAskedForEndsOnShowWhateverFadesWereRunning) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> steps;
        std::function<pf::DisplayObject&()> last;
    };
    // The third case asks again for a group that has just been sent away, so its fade-out has to
    // be given up and the group brought back to full alpha and touchable.
    const std::vector<Case> cases = {
        {"there and straight back",
         {[&] { drawer->showItems(0); }, [&] { drawer->showLevels(); }},
         [&]() -> pf::DisplayObject& { return drawer->topGroup(); }},
        {"three in a row",
         {[&] { drawer->showItems(0); }, [&] { drawer->showItems(1); }, [&] { drawer->openShop(2); }},
         [&]() -> pf::DisplayObject& { return drawer->getShop(); }},
        {"back to one still fading out",
         {[&] { drawer->showItems(2); }, [&] { drawer->showItems(3); }, [&] { drawer->showItems(2); }},
         [&]() -> pf::DisplayObject& { return drawer->itemGroup(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a settled level list, so that nothing left running by the previous case can
        // affect this one.
        drawer->showLevels();
        run(0.5);
        for (const auto& step : c.steps) {
            step();
            run(0.05);
        }
        run(0.5);
        pf::DisplayObject& last = c.last();
        EXPECT_TRUE(onShow(last));
        // The whole set of groups: the level list, the shop and one item group for each level.
        // Everything but the last one asked for must be hidden.
        std::vector<pf::DisplayObject*> all = {&drawer->topGroup(), &drawer->getShop()};
        for (std::size_t i = 0; i < levels().size(); ++i)
            all.push_back(&drawer->itemGroup(i));
        for (pf::DisplayObject* g : all)
            if (g != &last) {
                EXPECT_FALSE(g->visible());
            }
    }
}

TEST_F(LevelDrawerTest, onlyTheShownGroupsPlusSignPlays) {
    drawer->showLevels();
    EXPECT_TRUE(drawer->topCoinRow().isAnimating());
    drawer->showItems(0);
    EXPECT_FALSE(drawer->topCoinRow().isAnimating());
    EXPECT_TRUE(drawer->itemCoinRow(0).isAnimating());
    drawer->openShop(1);
    EXPECT_FALSE(drawer->itemCoinRow(0).isAnimating());
    // The shop's coin row stands still even while the shop itself is on show.
    EXPECT_FALSE(drawer->getShop().coinRow().isAnimating());
}

TEST_F(LevelDrawerTest, itemRowsStackWithGapsBetweenThemesAndAboveEachLineOfBalls) {
    // Each tile is drawn at 0.92 of its size in the middle of its full-size place, so it keeps 14 points
    // from the drawer's edges.
    const double s = 0.92;
    // Shrinking a 132-point tile to 0.92 leaves 0.04 × 132 = 5.28 points above it, so the first
    // theme stands at 155.28 and the second, one tile and a 16-point gap lower, at 303.28.
    ThemeButton& first = *drawer->getThemeButton(1);
    ThemeButton& second = *drawer->getThemeButton(2);
    EXPECT_DOUBLE_EQ(first.y(), 50 + 100 + (1 - s) / 2 * 132);
    EXPECT_DOUBLE_EQ(second.y(), 150 + 132 + 16 + (1 - s) / 2 * 132);
    for (ThemeButton* t : {&first, &second}) {
        EXPECT_DOUBLE_EQ(t->x(), 14);
        EXPECT_NEAR(t->x() + s * 350, 350 - 14, 1e-9);
    }
    // Both themes are followed by a gap, the last one too, so the first line of balls begins at
    // 150 + 264 + 32 = 446.
    const double firstLine = 150 + 2 * 132 + 2 * 16;
    for (unsigned n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        // Balls stand two to a line, even n on the left and odd n on the right, and n / 2 drops
        // the remainder to give the line. Ball 104 (n = 3) is on the right of the second line: x
        // is 14 + 0.92 × 176 = 175.92 and y is 446 + 99 + 3.32 = 548.32.
        BallButton& b = *drawer->getBallButton(101 + n);
        EXPECT_EQ(b.isRight(), n % 2 == 1);
        EXPECT_DOUBLE_EQ(b.x(), 14 + (n % 2 ? s * (174 + 2) : 0));
        EXPECT_DOUBLE_EQ(b.y(), firstLine + (n / 2) * (83 + 16) + (1 - s) / 2 * 83);
        if (n % 2) EXPECT_NEAR(b.x() + s * 174, 350 - 14, 1e-9);
    }
    // Five lines have only four gaps between them and none below the last, so the back row begins
    // at 446 + 415 + 64 = 925.
    EXPECT_DOUBLE_EQ(drawer->itemBackRow(0).y(), firstLine + 5 * 83 + 4 * 16);
    // The groups end at the drawer's outer edge less the hidden margin.
    const pf::Rectangle box = drawer->getBounds(drawer.get());
    EXPECT_DOUBLE_EQ(box.width, 350 + Constants::SCREEN_X_OFFSET);
    EXPECT_DOUBLE_EQ(drawer->itemGroup(0).x() + 350, box.width - Constants::SCREEN_X_OFFSET);
}

// Goes through one coin too few, the exact price and a second press. The refused press must not
// choose the ball either, so the host hears of it only once it is paid for.
TEST_F(LevelDrawerTest, ballTilesBuyOnceAndThenOnlyChoose) {
    BallButton& ball = *drawer->getBallButton(102); // the first level's balls cost 25
    setCoins(24);
    ball.trigger();
    EXPECT_EQ(ball.getState(), BallButton::STATE_LOCKED);
    EXPECT_EQ(recorder.sounds, std::vector<std::string>{Sounds::NO_CLICK});
    EXPECT_TRUE(recorder.balls.empty());

    setCoins(25);
    ball.trigger();
    EXPECT_EQ(ball.getState(), BallButton::STATE_UNLOCKED);
    EXPECT_EQ(coins(), 0u);
    // unlockTracks grows with a purchase only, while balls grows with each accepted press;
    // comparing the two tells buying from choosing.
    EXPECT_EQ(recorder.unlockTracks, std::vector<unsigned>{0});
    ASSERT_EQ(recorder.balls.size(), 1u);
    EXPECT_EQ(recorder.balls[0], std::make_pair(0u, 102u));
    EXPECT_EQ(recorder.events.back(), std::make_pair(std::string("unlockBall"), std::string("102")));

    ball.trigger(); // already the player's: chosen again, nothing paid
    EXPECT_EQ(recorder.balls.size(), 2u);
    EXPECT_EQ(recorder.unlockTracks.size(), 1u);
    EXPECT_EQ(recorder.sounds.back(), Sounds::CLICK);
}

TEST_F(LevelDrawerTest, themeTilesBuyOnceAndThenOnlyChoose) {
    ThemeButton& theme = *drawer->getThemeButton(2); // the first level's themes cost 50
    setCoins(49);
    theme.trigger();
    EXPECT_EQ(theme.getState(), ThemeButton::STATE_LOCKED);
    EXPECT_TRUE(recorder.themes.empty());
    setCoins(50);
    theme.trigger();
    EXPECT_EQ(theme.getState(), ThemeButton::STATE_UNLOCKED);
    EXPECT_EQ(coins(), 0u);
    EXPECT_EQ(recorder.themes, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(recorder.events.back(), std::make_pair(std::string("unlockTheme"), std::string("2")));
    // Theme 1 is already the player's, so it can be chosen with an empty purse and adds nothing to
    // unlockTracks.
    drawer->getThemeButton(1)->trigger();
    EXPECT_EQ(recorder.themes.back(), std::make_pair(0, 1));
    EXPECT_EQ(recorder.unlockTracks.size(), 1u);
}

// The badge width follows the price: 70 points for a ball at 25 coins, 85 for one at 100.
TEST_F(LevelDrawerTest, cheapBallsHaveANarrowerBadge) {
    EXPECT_EQ(drawer->getBallButton(102)->getCost(), 25u);
    EXPECT_DOUBLE_EQ(drawer->getBallButton(102)->getBadgeWidth(), 90 - 20);
    EXPECT_EQ(drawer->getBallButton(403)->getCost(), 100u);
    EXPECT_DOUBLE_EQ(drawer->getBallButton(403)->getBadgeWidth(), 90 - 5);
}

TEST_F(LevelDrawerTest, refreshUiFollowsTheProfile) {
    GlobalProfile& p = GlobalProfile::getInstance();
    p.unlockLevel(1);
    p.unlockTheme(4);
    p.unlockBall(205);
    drawer->refreshUi();
    EXPECT_EQ(row(1).getState(), LevelButton::STATE_UNLOCKED);
    EXPECT_EQ(row(2).getState(), LevelButton::STATE_AVAILABLE);
    EXPECT_EQ(drawer->getThemeButton(4)->getState(), ThemeButton::STATE_UNLOCKED);
    // Unlocking a level in the profile alone does not bring its first theme; that is part of
    // buying it through the row.
    EXPECT_EQ(drawer->getThemeButton(3)->getState(), ThemeButton::STATE_LOCKED);
    EXPECT_EQ(drawer->getBallButton(205)->getState(), BallButton::STATE_UNLOCKED);
}

// Pressing the good only asks for a video and pays nothing. The recorder keeps the reward
// callback, and the test calls it to stand for a video watched to its end.
TEST_F(LevelDrawerTest, theVideoGoodPaysThirtyCoinsOnlyWhenTheRewardComes) {
    setCoins(5);
    GoodButton& good = drawer->getShop().adGood();
    EXPECT_DOUBLE_EQ(good.getBoxWidth(), 130);
    good.trigger();
    ASSERT_EQ(recorder.videos.size(), 1u);
    EXPECT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(coins(), 5u);
    recorder.videos[0]();
    EXPECT_EQ(coins(), 35u);
    const std::pair<std::string, std::string> shopAd{"shop", "ad"};
    // The same event is sent twice, once when the video is asked for and once when the reward
    // arrives.
    EXPECT_EQ(recorder.events, (std::vector<std::pair<std::string, std::string>>{shopAd, shopAd}));
    // Every coin row counts up to the new balance.
    run(1);
    EXPECT_EQ(drawer->topCoinRow().shownValue(), 35);
    EXPECT_EQ(drawer->getShop().coinRow().shownValue(), 35);
}

TEST_F(LevelDrawerTest, coinRowsCountOnACubicEaseOut) {
    setCoins(100);
    // The row has to exist before the increase: it starts out showing 100 and then counts up to
    // 140. Built afterwards, it would have no change to count. The local name hides the fixture's
    // row() helper.
    ShopButton row(LevelDrawer::DRAWER_WIDTH);
    CoinManager::getInstance().increase(40);
    std::vector<std::int64_t> shown;
    for (int i = 0; i < 20; ++i) {
        // Four ticks of 0.01 s pass before each reading, so shown[10] is read after 0.44 s and the
        // last value after 0.8 s.
        for (int k = 0; k < 4; ++k)
            pf::Tweens::main().advanceTime(0.01);
        shown.push_back(row.shownValue());
    }
    // The first reading, after 0.04 s, still shows the old balance.
    EXPECT_EQ(shown.front(), 100);
    // e(r) = (r − 1)³ + 1 at r = 10/20 is 0.875: 100 + 35.
    EXPECT_EQ(shown[10], 135);
    EXPECT_EQ(shown.back(), 140);
}

} // namespace
