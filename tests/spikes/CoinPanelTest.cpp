#include "platform/display/Tweens.h"
#include "spikes/CoinManager.h"
#include "spikes/CoinPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CoinPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoinManager& c = CoinManager::getInstance();
        c.increase(-static_cast<std::int64_t>(c.getCoins()));
        c.increase(100);
        pf::Tweens::main().purge();
    }
    void TearDown() override { pf::Tweens::main().purge(); }
    static void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.01) pf::Tweens::main().advanceTime(0.01);
    }
};

TEST_F(CoinPanelTest, countsUpOnAnEaseOutAndLandsOnTheBalance) {
    CoinPanel panel;
    EXPECT_EQ(panel.shownValue(), 100);
    CoinManager::getInstance().increase(40);
    std::vector<std::int64_t> shown;
    for (int i = 0; i < 20; ++i) {
        run(0.04);
        shown.push_back(panel.shownValue());
    }
    EXPECT_EQ(shown.front(), 100);       // the first step shows the old value
    EXPECT_EQ(shown.back(), 140);        // the twentieth lands on the target, 0.8 s after the change
    EXPECT_GT(shown[5] - shown[0], shown[18] - shown[13]); // fast first, slow at the end
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
}

TEST_F(CoinPanelTest, aSecondChangeRestartsFromTheValueOnShow) {
    CoinPanel panel;
    CoinManager::getInstance().increase(50);
    run(0.2);
    const auto midway = panel.shownValue();
    EXPECT_GT(midway, 100);
    EXPECT_LT(midway, 150);
    CoinManager::getInstance().increase(30);
    run(0.045); // the new count's first step shows the value it started from
    EXPECT_EQ(panel.shownValue(), midway);
    run(0.745);
    EXPECT_LE(panel.shownValue(), 180);
    run(0.02);
    EXPECT_EQ(panel.shownValue(), 180);
    run(1);
    EXPECT_EQ(panel.shownValue(), 180);
}

} // namespace
