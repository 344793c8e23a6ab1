/*
 * Checks where the fifteen small pictures of the pug pop-up come to rest and how long its show
 * lasts. One test works out the ring from the picture width and the screen offset; the other steps
 * the clock through the show and asks the pop-up manager about it.
 */
#include "spikes/drawers/PugPopUp.h"

#include "DrawerTestSupport.h"
#include "app/Constants.h"
#include "platform/ui/PopUpManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PugPopUpTest : public drawertest::DrawerWorld {
  protected:
    void TearDown() override {
        pf::PopUpManager::main().flush();
        DrawerWorld::TearDown();
    }
};

TEST_F(PugPopUpTest, theSmallBallsRingTheCentreFromOneStepPastTheTop) {
    PugPopUp pug;
    const double r = pug.getRadius();
    const double w = Resources::getTexture(Resources::ATLAS, PugPopUp::PICTURE).width();
    EXPECT_DOUBLE_EQ(r, std::min((768.0 - 2 * Constants::SCREEN_X_OFFSET) / 2 - w / 3, 361 - w / 2));
    // Target k stands k + 1 fifteenths of a turn past the top: k = 0 at 24 degrees, and k = 14 at
    // 360, which is the top itself.
    const pf::Point top = pug.getTarget(14);
    EXPECT_NEAR(top.x, 384, 1e-9);
    EXPECT_NEAR(top.y, 512 - r, 1e-9);
    // Clockwise on screen (y down): the first point lies right of the top.
    const pf::Point first = pug.getTarget(0);
    EXPECT_NEAR(first.x, 384 + r * std::sin(2 * M_PI / 15), 1e-9);
    EXPECT_NEAR(first.y, 512 - r * std::cos(2 * M_PI / 15), 1e-9);
    for (int k = 0; k < 15; ++k)
        EXPECT_NEAR(std::hypot(pug.getTarget(k).x - 384, pug.getTarget(k).y - 512), r, 1e-9);
}

TEST_F(PugPopUpTest, theShowLastsSixPointSevenSecondsAsAModalPopUp) {
    PugPopUp pug;
    pug.show();
    pf::PopUpManager::main().flush();
    EXPECT_TRUE(pf::PopUpManager::main().isPopUp(&pug));
    EXPECT_TRUE(pf::PopUpManager::main().isModal(&pug));
    run(0.5 + 1 + 0.1);
    EXPECT_TRUE(pug.small(0).visible()); // the flights have begun
    run(3);
    // All fifteen have arrived at their places.
    for (int k = 0; k < 15; ++k) {
        EXPECT_NEAR(pug.small(k).x(), pug.getTarget(k).x, 1e-6);
        EXPECT_NEAR(pug.small(k).y(), pug.getTarget(k).y, 1e-6);
    }
    // The runs so far add up to 4.6 seconds, so this stops at 6.65, just before the end. The next
    // 0.1 passes 6.7.
    run(6.65 - 4.6);
    EXPECT_TRUE(pug.isRunning());
    EXPECT_TRUE(pf::PopUpManager::main().isPopUp(&pug));
    run(0.1);
    EXPECT_FALSE(pug.isRunning());
    EXPECT_FALSE(pf::PopUpManager::main().isPopUp(&pug));
    EXPECT_FALSE(pug.small(3).visible());
}

} // namespace
