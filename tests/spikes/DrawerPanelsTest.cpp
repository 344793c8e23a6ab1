// The side menu and the level drawer are made when first wanted, not with the game: by a drawer starting
// to come out (its button or a drag on the menu), or a moment after the start. Driven by touches at the
// screen pixels where things are drawn, on a phone's shape and on the 768×1024 stage.
#include "spikes/DrawerPanels.h"

#include "spikes/GameDrawers.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"

#include <gtest/gtest.h>

namespace {

using gameworld::Screen;
using gameworld::World;

// A launch after the first, its gift ready: no lesson over the buttons, and a badge for the side menu.
void secondLaunchWithAGift() {
    GlobalProfile::getInstance().setSecond();
    GlobalProfile::getInstance().setLastSpinTime(static_cast<double>(pf::Clock::get().wallMillis()) -
                                                 9 * 3600 * 1000.0);
}

class DrawerPanelsTest : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override { BOOT_OR_FAIL(GetParam(), secondLaunchWithAGift); }
    void TearDown() override { World::shutdown(); }
    static Game& game() { return World::game(); }
    static const DrawerPanels& panels() { return game().getDrawerPanels(); }
    // A finger dragged sideways across the menu, above the start area, from `fromX` by `by` points.
    static void drag(double fromX, double by) {
        pf::Engine& engine = World::engine();
        const double y = 300;
        const auto at = [y](double x) { return World::pixelsOfPoint(x, y); };
        engine.touchBegan(0, at(fromX).x, at(fromX).y);
        for (int step = 1; step <= 10; ++step)
            engine.touchMoved(0, at(fromX + by * step / 10).x, at(fromX + by * step / 10).y);
        engine.touchEnded(0, at(fromX + by).x, at(fromX + by).y);
        World::seconds(0.6);
    }
    // The drawer lies wholly inside the screen's visible part, against its side.
    static void expectOutWhole(const pf::DisplayObject& drawer, pf::Drawers::Side side) {
        const pf::Rectangle b = drawer.getBounds(&World::engine().stage());
        EXPECT_GT(b.width, 300);
        if (side == pf::Drawers::Side::Left)
            EXPECT_NEAR(b.x, 0, 1);
        else
            EXPECT_NEAR(b.right(), Constants::WIDTH, 1);
    }
};

TEST_P(DrawerPanelsTest, theDrawersAreMadeAMomentAfterTheStartWhenNothingWantedThemBefore) {
    EXPECT_FALSE(panels().isMade()) << "the first frame is drawn without them";
    World::seconds(DrawerPanels::MAKE_AFTER_SECONDS / 2);
    EXPECT_FALSE(panels().isMade());
    World::seconds(DrawerPanels::MAKE_AFTER_SECONDS / 2 + 0.1);
    EXPECT_TRUE(panels().isMade());
    // The gift was ready before the side menu existed: its gift row shows the badge all the same.
    EXPECT_TRUE(game().getMenuDrawer().getGiftButton().hasNotification());
}

// Made a moment after the start, the two drawers are made in frames of their own, so that no frame of the
// menu takes both.
TEST_P(DrawerPanelsTest, theTwoDrawersMadeLaterAreMadeInDifferentFrames) {
    int frame = 0;
    for (; frame < 3 * Constants::FPS && !panels().isSideMenuMade(); ++frame)
        World::frames(1);
    ASSERT_TRUE(panels().isSideMenuMade());
    EXPECT_GE(frame, DrawerPanels::MAKE_AFTER_SECONDS * Constants::FPS - 1);
    EXPECT_FALSE(panels().isMade()) << "the level drawer waits for a frame of its own";
    World::frames(3);
    EXPECT_TRUE(panels().isMade());
}

TEST_P(DrawerPanelsTest, aDrawerDraggedOpenBeforeItWasMadeComesOutWholeAndItsRowsAnswer) {
    ASSERT_FALSE(panels().isMade());
    drag(Constants::SCREEN_X_OFFSET + 10, 400);
    ASSERT_TRUE(game().getDrawers().isOpen(pf::Drawers::Side::Left));
    ASSERT_TRUE(panels().isMade());
    MenuDrawer& side = game().getMenuDrawer();
    expectOutWhole(side, pf::Drawers::Side::Left);
    EXPECT_TRUE(side.getGiftButton().hasNotification());
    World::tap(side.row(MenuDrawer::Group::Main, MenuDrawer::CREDITS_INDEX));
    World::seconds(0.5);
    EXPECT_EQ(side.currentGroup(), &side.group(MenuDrawer::Group::Credits));
}

TEST_P(DrawerPanelsTest, theLevelDrawerOpenedByItsButtonBeforeItWasMadeComesOutWhole) {
    ASSERT_FALSE(panels().isMade());
    World::tap(game().getMenu().levelButton());
    World::seconds(0.6);
    ASSERT_TRUE(game().getDrawers().isOpen(pf::Drawers::Side::Right));
    LevelDrawer& levels = game().getLevelDrawer();
    expectOutWhole(levels, pf::Drawers::Side::Right);
    ASSERT_NE(levels.getLevelButton(0), nullptr);
    World::tap(*levels.getLevelButton(0));
    World::seconds(0.5);
    EXPECT_EQ(levels.currentGroup(), &levels.itemGroup(0));
}

INSTANTIATE_TEST_SUITE_P(Shapes, DrawerPanelsTest, ::testing::Values(Screen{1080, 1920}, Screen{768, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
