/*
 * Takes a rewarded video through load, show and close by stepping the shared tween clock by hand,
 * and checks the events it reports on the way. The fixture puts an overlay on a 768 × 1024 stage,
 * the ads object shows its card in that overlay, and a listener appends events to a vector in the
 * order they come. Time moves only through run, so a test has to load, run past the loading delay
 * and then show. Later tests fit the close button to screens of several shapes and send touches
 * through the stage.
 */
#include "platform/services/VideoBreakAds.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/display/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Ev = pf::AdService::AdEvent;

// The slack of 1e-9 keeps rounding in the summed t from adding a step: run(0.6) makes exactly 12
// steps of 0.05 s.
void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05)
        pf::Tweens::main().advanceTime(0.05);
}

class VideoBreakAdsTest : public ::testing::Test {
  protected:
    void SetUp() override { stage.addChild(&overlay); }
    // The tween clock is shared by the whole process, so it is purged after each test to keep
    // leftovers out of the next one.
    void TearDown() override { pf::Tweens::main().purge(); }
    pf::Stage stage{768, 1024};
    pf::Sprite overlay;
    std::vector<Ev> events;
};

TEST_F(VideoBreakAdsTest, watchedToTheEndEarnsTheReward) {
    pf::VideoBreakAds ads(overlay, 768, 1024, true);
    ads.setListener([&](Ev e) { events.push_back(e); });
    EXPECT_FALSE(ads.isLoaded());
    EXPECT_FALSE(ads.show());
    ads.load("unit");
    run(0.6);
    ASSERT_TRUE(ads.isLoaded());
    ASSERT_TRUE(ads.show());
    EXPECT_EQ(overlay.numChildren(), 1);
    // The reward must fall between 4.9 and 5.1 s after show: it is not there yet after this run,
    // and it is after the next 0.2 s.
    run(4.9);
    EXPECT_EQ(events, (std::vector<Ev>{Ev::Opened, Ev::Started}));
    run(0.2);
    EXPECT_EQ(events.back(), Ev::Rewarded);
    ads.close();
    EXPECT_EQ(events.back(), Ev::Closed);
    EXPECT_EQ(overlay.numChildren(), 0);
    EXPECT_FALSE(ads.isLoaded()); // one video per load
}

TEST_F(VideoBreakAdsTest, closingEarlyForfeitsTheReward) {
    pf::VideoBreakAds ads(overlay, 768, 1024, true);
    ads.setListener([&](Ev e) { events.push_back(e); });
    ads.load("unit");
    run(0.6);
    ads.show();
    run(3);
    ads.close();
    // This brings the time since show to 8 s, past the moment a full viewing is rewarded, so a
    // reward still pending after close would turn up in the events.
    run(5);
    EXPECT_EQ(events, (std::vector<Ev>{Ev::Opened, Ev::Started, Ev::Closed}));
}

TEST_F(VideoBreakAdsTest, switchedOffNeverLoads) {
    pf::VideoBreakAds ads(overlay, 768, 1024, false);
    ads.load("unit");
    run(2);
    EXPECT_FALSE(ads.isLoaded());
    EXPECT_FALSE(ads.show());
}

// The part of a 768 × 1024 stage a screen of w × h pixels shows when the stage covers it (the smallest
// 3:4 box around the screen, centred).
pf::Rectangle shownOn(double w, double h) {
    // The smaller ratio keeps the visible part within the stage both ways. For 1080 × 2340 it is
    // 1024 / 2340, about 0.438, which gives a part about 472.6 wide and 1024 high, starting at x =
    // 147.7.
    const double pointsPerPixel = std::min(768 / w, 1024 / h);
    const double vw = w * pointsPerPixel, vh = h * pointsPerPixel;
    return {(768 - vw) / 2, (1024 - vh) / 2, vw, vh};
}

TEST_F(VideoBreakAdsTest, theCloseButtonLiesInsideWhatEveryScreenShowsAndATouchThereCloses) {
    struct Shape {
        const char* name;
        double w, h;
    };
    for (const Shape shape :
         {Shape{"768x1024", 768, 1024}, Shape{"1080x2340", 1080, 2340}, Shape{"720x1280", 720, 1280},
          Shape{"1536x2048", 1536, 2048}, Shape{"1440x3200", 1440, 3200}, Shape{"1024x768", 1024, 768}}) {
        SCOPED_TRACE(shape.name);
        pf::VideoBreakAds ads(overlay, 768, 1024, true);
        const pf::Rectangle visible = shownOn(shape.w, shape.h);
        ads.setVisibleArea(visible);
        ads.setListener([&](Ev e) { events.push_back(e); });
        ads.load("unit");
        run(0.6);
        ASSERT_TRUE(ads.show());
        // The bounds are taken in stage coordinates, the same space as the visible area and the
        // touch points, so they can be compared and touched directly.
        const pf::Rectangle close = ads.closeButton().getBounds(&stage);
        EXPECT_GE(close.x, visible.x);
        EXPECT_GE(close.y, visible.y);
        EXPECT_LE(close.right(), visible.right());
        EXPECT_LE(close.bottom(), visible.bottom());
        EXPECT_GE(close.width, 44); // still a size a finger finds
        pf::TouchProcessor touches(stage);
        touches.began(0, close.x + close.width / 2, close.y + close.height / 2);
        touches.ended(0, close.x + close.width / 2, close.y + close.height / 2);
        EXPECT_FALSE(ads.isShowing());
        events.clear();
    }
}

TEST_F(VideoBreakAdsTest, aTouchBesideTheCloseButtonIsTrappedByTheCard) {
    pf::VideoBreakAds ads(overlay, 768, 1024, true);
    // On this shape the visible part runs from x = 147.7 to about 620.3, so the first touch below,
    // at x = 708, lies outside it.
    ads.setVisibleArea(shownOn(1080, 2340));
    ads.load("unit");
    run(0.6);
    ASSERT_TRUE(ads.show());
    pf::TouchProcessor touches(stage);
    // Where the button stood before it kept to the visible corner: off the phone's screen, and no close.
    touches.began(0, 768 - 24 - 36, 24 + 36);
    touches.ended(0, 768 - 24 - 36, 24 + 36);
    touches.began(0, 384, 512);
    touches.ended(0, 384, 512);
    EXPECT_TRUE(ads.isShowing());
}

TEST_F(VideoBreakAdsTest, withItsLayerOffTheScreenTheVideoIsRefused) {
    pf::VideoBreakAds ads(overlay, 768, 1024, true);
    ads.setListener([&](Ev e) { events.push_back(e); });
    ads.load("unit");
    run(0.6);
    // The video is loaded but its overlay no longer hangs on the stage. The refused show must send
    // no event and must not use up the load, or the second show would fail.
    overlay.removeFromParent();
    EXPECT_FALSE(ads.show());
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ads.isLoaded()); // still there for when the layer is back
    stage.addChild(&overlay);
    EXPECT_TRUE(ads.show());
}

} // namespace
