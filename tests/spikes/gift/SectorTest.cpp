/*
 * Checks one sector of the prize wheel: the scale and brightness it shows at each step of its win
 * animation, the run of that animation under a parent sprite, and where the sector hangs from the
 * wheel's centre. The look is first checked by step number alone. The animation tests then reach
 * the same steps through GiftWorld's virtual clock, so their timing does not depend on real time.
 */
#include "spikes/gift/Sector.h"

#include "GiftTestSupport.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Steps 5 to 8 each take 0.02125 off the scale and add 0.1625 of brightness, so step 8 has 1 - 4 *
// 0.02125 = 0.915 and 4 * 0.1625 = 0.65. The way back takes five steps of 0.017 and 0.13: step 9
// gives 0.932 and 0.52, step 13 gives 1 and 0.
TEST(SectorLook, sinksAndLightsUpOverStepsFiveToEightThenComesBackByThirteen) {
    struct Case {
        unsigned step;
        double scale, brightness;
    };
    for (const Case c : {Case{0, 1, 0},
                         {4, 1, 0},
                         {5, 0.97875, 0.1625},
                         {6, 0.9575, 0.325},
                         {8, 0.915, 0.65},
                         {9, 0.932, 0.52},
                         {12, 0.983, 0.13},
                         {13, 1, 0},
                         {14, 1, 0},
                         {20, 1, 0}}) {
        const Sector::Look look = Sector::getLook(c.step);
        EXPECT_NEAR(look.scale, c.scale, 1e-12) << c.step;
        EXPECT_NEAR(look.brightness, c.brightness, 1e-12) << c.step;
    }
}

class SectorAnimation : public ::testing::Test {
  protected:
    gifttest::GiftWorld world;
    gifttest::TinyAtlas atlas;
    pf::Sprite wheel;
    // Being declared last, the sectors are destroyed first, while the wheel and the atlas still
    // exist.
    std::vector<std::unique_ptr<Sector>> sectors;

    void SetUp() override {
        for (unsigned coins : {10u, 25u, 50u}) {
            sectors.push_back(
                std::make_unique<Sector>(coins, Resources::getTexture(Resources::ATLAS, "wheel/coinSector")));
            wheel.addChild(sectors.back().get());
        }
    }
    // One run of the 30-per-second group: two display frames at 60.
    void step() {
        world.frame();
        world.frame();
    }
};

TEST_F(SectorAnimation, goesToTheBackGlowsBurstsAndCallsBackWhenTheCoinsAreDone) {
    Sector& sector = *sectors[2];
    std::vector<Sector*> done;
    sector.animate([&](Sector& s) { done.push_back(&s); });
    EXPECT_EQ(wheel.getChildIndex(&sector), 0);
    EXPECT_EQ(sector.numChildren(), 3); // picture, border, coins

    for (unsigned c = 0; c <= 8; ++c)
        step();
    // Step 8: the deepest point of the sink.
    const pf::Image& picture = sector.getPicture();
    EXPECT_NEAR(picture.scaleX(), 0.915, 1e-12);
    EXPECT_NEAR(picture.brightness(), 0.65, 1e-12);
    // The shift is worked out from the shrunken width: 168 * 0.915 = 153.72, and 153.72 * 0.085 /
    // 2 = 6.5331.
    EXPECT_NEAR(picture.x(), 168 * 0.915 * 0.085 / 2, 1e-9);
    EXPECT_NEAR(picture.y(), 200 * 0.915 * 0.085 / 2, 1e-9);
    // The border's eight frames ran on steps 0 to 7; on step 8 it is gone.
    EXPECT_EQ(sector.numChildren(), 2);

    for (unsigned c = 9; c <= 13; ++c)
        step();
    EXPECT_TRUE(done.empty()); // the burst shows its frames 0 to 13
    step();                    // step 14: past the last frame
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], &sector);
    EXPECT_FALSE(sector.isAnimating());
    EXPECT_EQ(sector.numChildren(), 1);
    EXPECT_DOUBLE_EQ(picture.scaleX(), 1);
    EXPECT_DOUBLE_EQ(picture.brightness(), 0);

    for (int i = 0; i < 10; ++i)
        step();
    EXPECT_EQ(done.size(), 1u);
}

// One run takes 15 steps, 0 to 14, so 40 steps cover two runs. The lambda refers to itself by
// reference, so it has to outlive both.
TEST_F(SectorAnimation, theCallbackMayStartTheAnimationAgain) {
    Sector& sector = *sectors[0];
    int runs = 0;
    std::function<void(Sector&)> again = [&](Sector& s) {
        if (++runs < 2) s.animate(again);
    };
    sector.animate(again);
    for (int i = 0; i < 40; ++i)
        step();
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(sector.isAnimating());
}

TEST(SectorHanging, theWheelCentreIsTheSectorsOrigin) {
    Sector sector(25);
    EXPECT_EQ(sector.getRubies(), 25u);
    // The picture's point (84, -100) is the wheel's centre: the picture's top edge hangs 100 below it.
    const pf::Point centre = sector.transformationMatrix().apply(84, -100);
    EXPECT_NEAR(centre.x, 0, 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);
    const pf::Point topMiddle = sector.transformationMatrix().apply(84, 0);
    EXPECT_NEAR(topMiddle.y, 100, 1e-12);
}

} // namespace
