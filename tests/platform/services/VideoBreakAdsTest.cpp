#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tweens.h"
#include "platform/services/VideoBreakAds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ev = pf::AdService::AdEvent;

void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) pf::Tweens::main().advanceTime(0.05);
}

class VideoBreakAdsTest : public ::testing::Test {
protected:
    void SetUp() override { stage.addChild(&overlay); }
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

} // namespace
