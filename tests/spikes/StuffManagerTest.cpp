/*
 * Buys levels, backgrounds and balls through StuffManager and checks that coins and unlock state
 * change together or not at all. A test writes a balance into the shared profile, makes the
 * purchase, then reads the locks back from the profile or StuffManager, the balance from
 * CoinManager and the recorded refresh events. The fixture must open the profile before a test
 * touches it, because the managers are reached through getInstance() and outlive a single test.
 */
#include "spikes/StuffManager.h"

#include "app/GlobalProfile.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/CoinManager.h"
#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three levels in file order; the second lists its free background 8 and free ball 402 first.
const char* THREE_LEVELS = R"(<config><levels>
    <lvl id="0" form="4" random="true" lvlCost="0" themeCost="50" ballCost="25"><stuff themes="1,2" ball="101,102"/></lvl>
    <lvl id="3" form="8" random="true" lvlCost="200" themeCost="200" ballCost="100"><stuff themes="8,7" ball="402,401"/></lvl>
    <lvl id="5" form="4" random="true" lvlCost="600" themeCost="300" ballCost="150"><stuff themes="11,12" ball="601"/></lvl>
</levels></config>)";

class StuffManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open(dir.file("profile.db"));
        std::string error;
        ASSERT_TRUE(config.parse(THREE_LEVELS, "three.xml", error)) << error;
        // Each refresh event carries the signed change of the balance, so a purchase for 25 is
        // recorded as -25. The callback captures this fixture and must not stay registered after
        // it.
        listener = CoinManager::getInstance().addEventListener(
            CoinManager::EVENT_REFRESH, [this](pf::Event& event) { events.push_back(event.data()); });
    }
    void TearDown() override {
        CoinManager::getInstance().removeEventListener(listener);
        // Takes the shared profile off the file in dir while that member still exists.
        GlobalProfile::open("");
    }
    static GlobalProfile& profile() { return GlobalProfile::getInstance(); }
    static std::uint64_t balance() { return CoinManager::getInstance().getCoins(); }

    ProfileTestDir dir;
    ConfigParser config;
    pf::EventDispatcher::ListenerId listener = 0;
    std::vector<double> events;
};

} // namespace

TEST_F(StuffManagerTest, purchaseCoveredExactlySucceedsAndEmptiesTheBalance) {
    // Setting coins directly in the profile sends no refresh event, so the list checked at the end
    // holds the purchase alone.
    profile().setCoins(25);
    StuffManager& stuff = StuffManager::getInstance();
    EXPECT_TRUE(stuff.isBallLocked(102));
    EXPECT_TRUE(stuff.unlockBall(102, 25));
    EXPECT_FALSE(stuff.isBallLocked(102));
    EXPECT_TRUE(profile().isBallUnlocked(102));
    EXPECT_EQ(balance(), 0u);
    EXPECT_EQ(events, std::vector<double>{-25});
}

TEST_F(StuffManagerTest, purchaseNotCoveredChangesNothing) {
    // One coin short of the price of 200 used in all three attempts.
    profile().setCoins(199);
    StuffManager& stuff = StuffManager::getInstance();
    EXPECT_FALSE(stuff.unlockLevel(3, 200));
    EXPECT_FALSE(stuff.unlockTheme(7, 200));
    // The price comes from the caller: the level lists its balls at 100, which 199 would cover, so
    // the test passes 200 to get a refusal.
    EXPECT_FALSE(stuff.unlockBall(401, 200));
    EXPECT_FALSE(profile().isLevelUnlocked(3));
    EXPECT_FALSE(profile().isThemeUnlocked(7));
    EXPECT_TRUE(stuff.isBallLocked(401));
    EXPECT_EQ(balance(), 199u);
    EXPECT_TRUE(events.empty());
}

TEST_F(StuffManagerTest, freeItemNeedsNoCoinsAndSendsNoEvent) {
    StuffManager& stuff = StuffManager::getInstance();
    EXPECT_TRUE(stuff.unlockTheme(2, 0));
    EXPECT_TRUE(profile().isThemeUnlocked(2));
    EXPECT_EQ(balance(), 0u);
    EXPECT_TRUE(events.empty());
}

TEST_F(StuffManagerTest, buyingALevelBringsItsFirstBackgroundAndBall) {
    // Index 1 in the parsed list is the level with id 3 and a cost of 200.
    const LevelTemplate& desert = config.getLevels()[1];
    StuffManager& stuff = StuffManager::getInstance();
    profile().setCoins(150);
    // 150 does not cover 200, so neither the level nor the items that come with it may open.
    EXPECT_FALSE(stuff.buyLevel(desert, desert.getLevelCost()));
    EXPECT_FALSE(profile().isThemeUnlocked(8));
    EXPECT_TRUE(stuff.isBallLocked(402));

    profile().setCoins(230);
    EXPECT_TRUE(stuff.buyLevel(desert, desert.getLevelCost()));
    EXPECT_TRUE(profile().isLevelUnlocked(3));
    EXPECT_TRUE(profile().isThemeUnlocked(8));
    EXPECT_FALSE(stuff.isBallLocked(402));
    // Only the first listed items come with the level.
    EXPECT_FALSE(profile().isThemeUnlocked(7));
    EXPECT_TRUE(stuff.isBallLocked(401));
    // 230 - 200 = 30, and the single event of -200 shows that the bundled background and ball are
    // not charged separately.
    EXPECT_EQ(balance(), 30u);
    EXPECT_EQ(events, std::vector<double>{-200});
}

TEST_F(StuffManagerTest, aLevelCanBeBoughtOnceTheOneBeforeItIsUnlocked) {
    const std::vector<LevelTemplate>& levels = config.getLevels();
    // The first level is open, never for sale.
    EXPECT_FALSE(StuffManager::isLevelBuyable(levels, 0));
    // Level 0 has not been unlocked in the profile yet, which blocks its successor.
    EXPECT_FALSE(StuffManager::isLevelBuyable(levels, 1));
    // What the start-up does for the first level at no cost.
    EXPECT_TRUE(StuffManager::getInstance().buyLevel(levels[0], 0));
    EXPECT_TRUE(profile().isThemeUnlocked(1));
    EXPECT_TRUE(profile().isBallUnlocked(101));
    EXPECT_TRUE(events.empty());

    EXPECT_TRUE(StuffManager::isLevelBuyable(levels, 1));
    EXPECT_FALSE(StuffManager::isLevelBuyable(levels, 2));
    // Unlocking id 3 takes index 1 off sale, since it is now owned, and puts index 2 on sale.
    profile().unlockLevel(3);
    EXPECT_FALSE(StuffManager::isLevelBuyable(levels, 1));
    EXPECT_TRUE(StuffManager::isLevelBuyable(levels, 2));
    // Index 3 is one past the end of the three levels and must give false.
    EXPECT_FALSE(StuffManager::isLevelBuyable(levels, 3));
}
