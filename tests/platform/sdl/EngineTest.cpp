/*
 * Drives a headless engine with a stage of 768 by 1024 points and checks when it works and where
 * input lands. Frame functions and tweens advance only between start and stop, pixel positions
 * become stage points before a touch finds its target, and deactivation drops the fingers still
 * held. The fixture opens the engine anew for each test, which then calls the frame, touch and
 * focus methods directly.
 */
#include "platform/sdl/Engine.h"
#include "platform/display/Quad.h"
#include "platform/display/Tweens.h"
#include "utils/EnterFrameManager.h"
#include "utils/FrameFunction.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(pf::SdlHost::initVideo(true, error)) << error;
        pf::HostOptions o;
        o.headless = true;
        o.screenWidth = 1080;
        o.screenHeight = 1920;
        ASSERT_TRUE(engine.open(o, error)) << error;
    }
    pf::Engine engine{768, 1024};
};

TEST_F(EngineTest, aStoppedEngineRunsNoFrameWork) {
    EnterFrameManager efm(&engine.stage());
    int ticks = 0;
    FrameFunction job([&] { ++ticks; });
    efm.addFunction(60, &job);
    pf::Quad q(10, 10);
    engine.stage().addChild(&q);
    pf::Tweens::main().tween(&q, 1).animate(pf::Tween::Prop::X, 60);
    engine.runFrames(30, {});
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(q.x(), 0);
    engine.start();
    engine.runFrames(30, {});
    EXPECT_EQ(ticks, 30);
    // The tween needs one second to reach 60 and 30 frames make half a second, so x stands at 30.
    // The 30 frames run before the start add nothing.
    EXPECT_NEAR(q.x(), 30, 1e-6);
    engine.deactivate(); // what the window reports when minimised; start-up then stops the engine
    engine.stop();
    engine.runFrames(30, {});
    EXPECT_EQ(ticks, 30);
    engine.stage().removeChild(&q);
}

TEST_F(EngineTest, touchesMapThroughTheStageFitting) {
    // A 1080×1920 screen: 1.875 pixels per point, 180 pixels of the stage hidden on the left.
    engine.setVisibleArea(1080 / 1.875, 1920 / 1.875);
    // The stage is fitted by height, 1920 / 1024 = 1.875, which makes it 1440 pixels wide. The 180
    // pixels hidden on the left are 180 / 1.875 = 96 points.
    pf::Point p = engine.pixelsToStage(0, 0);
    EXPECT_NEAR(p.x, 96, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    p = engine.pixelsToStage(540, 960);
    EXPECT_NEAR(p.x, 384, 1e-9);
    EXPECT_NEAR(p.y, 512, 1e-9);

    pf::Quad target(100, 100);
    // Puts the middle of the quad at (384, 512), the stage point under pixel (540, 960).
    target.setPosition(334, 462);
    engine.stage().addChild(&target);
    int began = 0;
    target.addEventListener(pf::TouchEvent::TOUCH, [&](pf::Event& e) {
        if (static_cast<pf::TouchEvent&>(e).getTouch(&target, pf::TouchPhase::Began)) ++began;
    });
    engine.touchBegan(0, 540, 960);
    engine.touchEnded(0, 540, 960);
    EXPECT_EQ(began, 1);
    engine.stage().removeChild(&target);
}

TEST_F(EngineTest, losingFocusLiftsEveryFinger) {
    int deactivations = 0;
    engine.onDeactivate = [&] { ++deactivations; };
    engine.touchBegan(3, 10, 10);
    engine.touchBegan(4, 20, 20);
    EXPECT_EQ(engine.touches().activeCount(), 2);
    engine.deactivate();
    engine.deactivate(); // reported twice (focus lost, then minimised): one deactivation
    EXPECT_EQ(engine.touches().activeCount(), 0);
    EXPECT_EQ(deactivations, 1);
}

} // namespace
