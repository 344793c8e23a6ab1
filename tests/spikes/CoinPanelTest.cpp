#include "spikes/CoinPanel.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/SdlFontEngine.h"
#include "spikes/CoinManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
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
        for (double t = 0; t < seconds - 1e-9; t += 0.01)
            pf::Tweens::main().advanceTime(0.01);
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
    EXPECT_EQ(shown.front(), 100); // the first step shows the old value
    EXPECT_EQ(shown.back(), 140);  // the twentieth lands on the target, 0.8 s after the change
    EXPECT_GT(shown[5] - shown[0], shown[18] - shown[13]); // fast first, slow at the end
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]);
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

// The menu's panel is centred on the stage; a count that gains digits must not leave it off centre.
TEST_F(CoinPanelTest, staysCentredWhileTheCountGainsDigits) {
    pf::SdlFontEngine fonts;
    pf::FontRegistry::registerFont("notoel", std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-ExtraLight.ttf",
                                   0);
    pf::FontEngine::setCurrent(&fonts);
    pf::FontEngine::setDensity(1);
    {
        CoinPanel panel;
        panel.centerOn(384);
        const double narrow = panel.contentWidth();
        ASSERT_GT(narrow, CoinPanel::COIN_SIZE) << "the fonts did not load";
        EXPECT_NEAR(panel.x() + narrow / 2, 384, 0.5);
        CoinManager::getInstance().increase(99900); // 100 → 100000: three digits more
        std::vector<double> offCentre;
        for (int i = 0; i < 20; ++i) {
            run(0.04);
            offCentre.push_back(std::abs(panel.x() + panel.contentWidth() / 2 - 384));
        }
        EXPECT_GT(panel.contentWidth(), narrow + 40);
        for (double d : offCentre)
            EXPECT_LE(d, 0.5);
    }
    pf::FontEngine::setCurrent(nullptr);
}

} // namespace
