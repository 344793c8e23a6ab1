// Today's challenge in the game, with services whose day the test sets: the menu's band names the day's
// level and follows a new day at once, goes when the services know no day, and a tap on it plays the
// day's level on the day's seed, leaving the player's own level (and its place in the profile) as it was.
#include "platform/services/DailyChallenge.h"
#include "app/LaunchOptions.h"
#include "platform/services/FakeGameServices.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/Messages.h"
#include "spikes/OnlineMessages.h"
#include "spikes/Tutorial2.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using gameworld::World;

class HandSetDay : public pf::DailyChallenge {
  public:
    std::optional<Day> day;
    int seedsTaken = 0;
    unsigned long changes = 0;
    void set(std::optional<Day> d) {
        day = std::move(d);
        ++changes;
    }
    std::optional<Day> today() const override { return day; }
    std::optional<unsigned> rank() const override { return std::nullopt; }
    std::optional<std::uint64_t> takeRoundSeed() override {
        ++seedsTaken;
        return day ? std::optional<std::uint64_t>(day->seed) : std::nullopt;
    }
    unsigned long changeCount() const override { return changes; }
};

class ServicesWithADay : public FakeGameServices {
  public:
    HandSetDay daily;
    pf::DailyChallenge* dailyChallenge() override { return &daily; }
};

class DailyChallengeTest : public ::testing::Test {
  protected:
    void TearDown() override { World::shutdown(); }
    static Menu& menu() { return World::game().getMenu(); }
    // A launch after the first, with no video for a second chance, so a round ends when its ball dies.
    static void laterLaunchWithoutVideos() {
        GlobalProfile::getInstance().setSecond();
        LaunchOptions options;
        options.ads = "none";
        Main::setLaunchOptions(options);
    }
    static HandSetDay& start() {
        auto services = std::make_unique<ServicesWithADay>();
        services->offered = pf::GameServices::Service::LocalPlayer;
        HandSetDay& day = services->daily;
        GameServicesHandler::getInstance().start(std::move(services));
        if (World::game().getTutorial().isOnScreen()) World::game().getTutorial().hide();
        World::seconds(1);
        return day;
    }
    static std::string bandText(unsigned level) {
        return TextTables::fillPlaceholders(Resources::getText(OnlineMessages::DAILY_PLAY),
                                            Resources::getText(Messages::levelTitle(level)));
    }
};

TEST_F(DailyChallengeTest, theBandFollowsTheServicesDayAndGoesWithoutOne) {
    BOOT_OR_FAIL({}, laterLaunchWithoutVideos);
    HandSetDay& daily = start();
    DailyChallengeButton& band = menu().dailyButton();
    EXPECT_FALSE(band.visible()) << "a band with no day known";
    daily.set(pf::DailyChallenge::Day{"2027-01-03", 4, 77});
    World::seconds(0.5);
    EXPECT_TRUE(band.visible() && band.touchable());
    EXPECT_EQ(band.text(), bandText(4));
    // Midnight: the next day's level, in the running game.
    daily.set(pf::DailyChallenge::Day{"2027-01-04", 2, 78});
    World::seconds(0.5);
    EXPECT_EQ(band.text(), bandText(2));
    daily.set(std::nullopt);
    World::seconds(0.5);
    EXPECT_FALSE(band.visible());
    EXPECT_FALSE(band.touchable());
}

TEST_F(DailyChallengeTest, aTapOnTheBandPlaysTheDaysLevelAndSeedAndGivesThePlayersLevelBack) {
    BOOT_OR_FAIL({}, laterLaunchWithoutVideos);
    HandSetDay& daily = start();
    const unsigned ownLevel = World::game().getCurrentLevel()->getId();
    const unsigned dayLevel = ownLevel == 3 ? 4 : 3; // a level the new player has not bought
    daily.set(pf::DailyChallenge::Day{"2027-01-03", dayLevel, 123456789});
    World::seconds(0.5);
    World::tap(menu().dailyButton());
    World::seconds(1.5);
    ASSERT_FALSE(World::game().isMenuState()) << "the tap started no round";
    EXPECT_TRUE(World::game().isDailyRound());
    EXPECT_EQ(World::game().getCurrentLevel()->getId(), dayLevel);
    EXPECT_EQ(World::game().getClassicMode()->getRoundSeed(), 123456789u);
    EXPECT_EQ(daily.seedsTaken, 1);
    // The band takes no tap while the round plays.
    EXPECT_FALSE(menu().dailyButton().touchable());
    ASSERT_TRUE(World::playRoundToItsEnd());
    World::seconds(2);
    EXPECT_FALSE(World::game().isDailyRound());
    EXPECT_EQ(World::game().getCurrentLevel()->getId(), ownLevel);
    EXPECT_EQ(GlobalProfile::getInstance().getLastLevel(), static_cast<int>(ownLevel));
    EXPECT_FALSE(GlobalProfile::getInstance().isLevelUnlocked(dayLevel)) << "the challenge bought its level";
}

} // namespace
