#include "spikes/gift/GiftScreen.h"

#include "GiftTestSupport.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/ScreenNavigator.h"
#include "spikes/Messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using gifttest::GiftWorld;
using gifttest::SECOND_MS;
using gifttest::T0;

// Where each second's text sits in the countdown.
std::string countdown(const std::string& time) {
    return Resources::getText(Messages::GIFT_NEXT_SPIN) + "\n" + time;
}

class GiftScreenTest : public ::testing::Test {
  protected:
    GiftWorld world;
    gifttest::TinyAtlas atlas;
    gifttest::TestHost host;
    std::unique_ptr<GiftScreen> screen;
    std::vector<unsigned> reminders;
    std::vector<std::pair<std::string, std::string>> events;

    void build() {
        screen = std::make_unique<GiftScreen>(host);
        screen->setReminder([this](unsigned s) { reminders.push_back(s); });
        screen->setTracker([this](const std::string& c, const std::string& a) { events.push_back({c, a}); });
    }
    void settle() { world.run(1.05); }
    // The sector at the pointer, found from where the sectors stand, not from the draw.
    unsigned sectorAtPointer() {
        Wheel& wheel = screen->getWheel();
        unsigned best = 0;
        double bestY = -1e9;
        for (unsigned k = 0; k < Wheel::SECTORS; ++k) {
            const pf::Matrix m = wheel.transformationMatrix() * wheel.getSectors()[k]->transformationMatrix();
            const pf::Point p = m.apply(84, 100);
            if (p.y > bestY) {
                bestY = p.y;
                best = k;
            }
        }
        return best;
    }
    // Spins and waits for the wheel, the win animation and the pay-out; returns the coins won.
    std::uint64_t spinAndWait(bool video = false) {
        const std::uint64_t before = GiftWorld::coins();
        screen->spin();
        if (video) host.grantVideo();
        world.run(4.5);
        EXPECT_FALSE(screen->isSpinning());
        return GiftWorld::coins() - before;
    }
    // Moves the wall clock on until `seconds` are left to the next free spin.
    static void leaveSecondsLeft(double seconds) {
        const double spunAt = GlobalProfile::getInstance().getLastSpinTime();
        const double elapsed = (static_cast<double>(pf::Clock::get().wallMillis()) - spunAt) / 1000;
        GiftWorld::jump(Config::WHEEL_TIME - seconds - elapsed);
    }
    void freeSpin() {
        build();
        settle();
        ASSERT_TRUE(screen->getSpinButton().isSpin());
        spinAndWait();
    }
};

TEST_F(GiftScreenTest, aPlayerWhoNeverSpunFindsAFreeSpinReady) {
    build();
    // Built with the full period and the refresh running, which settles the state within a second.
    EXPECT_TRUE(screen->getTimerText().visible());
    EXPECT_EQ(screen->getTimerText().text(), countdown("08:00:00"));
    EXPECT_TRUE(screen->isRefreshing());
    settle();
    SpinButton& button = screen->getSpinButton();
    EXPECT_TRUE(button.isSpin());
    EXPECT_TRUE(button.touchable());
    EXPECT_EQ(button.getText(), Resources::getText(Messages::GIFT_SPIN));
    EXPECT_FALSE(screen->getTimerText().visible());
    EXPECT_TRUE(screen->getFreeSpinText().visible());
    EXPECT_FALSE(screen->isRefreshing());
    EXPECT_TRUE(reminders.empty());
    EXPECT_GT(host.menuRefreshes, 0);
}

TEST_F(GiftScreenTest, aFreeSpinPaysTheSectorAtThePointerAndOffersAVideoSpin) {
    build();
    settle();
    screen->spin();
    EXPECT_TRUE(screen->isSpinning());
    EXPECT_FALSE(screen->touchable());
    world.run(4.5);
    const unsigned k = sectorAtPointer();
    EXPECT_EQ(GiftWorld::coins(), Config::PRIZES[k]);
    EXPECT_TRUE(screen->touchable());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(std::string("wheel"), std::to_string(Config::PRIZES[k])));

    // Stored when the win animation ended: after the three seconds of the spin, before now.
    const double spunAt = GlobalProfile::getInstance().getLastSpinTime();
    EXPECT_GT(spunAt, T0 + 3 * SECOND_MS);
    EXPECT_LT(spunAt, static_cast<double>(pf::Clock::get().wallMillis()));
    EXPECT_TRUE(screen->getSpinButton().isAd());
    EXPECT_TRUE(screen->getSpinButton().touchable());
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_EQ(reminders[0], Config::WHEEL_TIME);
    EXPECT_TRUE(screen->getTimerText().visible());
    EXPECT_FALSE(screen->getFreeSpinText().visible());
    EXPECT_EQ(screen->getTimerText().text(), countdown("08:00:00"));
    EXPECT_TRUE(screen->isRefreshing());
    world.run(1);
    EXPECT_EQ(screen->getTimerText().text(), countdown("07:59:59"));
    EXPECT_TRUE(screen->getSpinButton().isAd()); // the refresh keeps the video look
}

TEST_F(GiftScreenTest, eachSpinPaysWhatItsSectorShows) {
    for (std::uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        GlobalProfile::open("");
        Utils::seed(seed);
        build();
        settle();
        const std::uint64_t won = spinAndWait();
        EXPECT_EQ(won, Config::PRIZES[sectorAtPointer()]) << "seed " << seed;
        const std::uint64_t wonByVideo = spinAndWait(true);
        EXPECT_EQ(wonByVideo, Config::PRIZES[sectorAtPointer()]) << "seed " << seed;
    }
}

TEST_F(GiftScreenTest, aVideoSpinAfterTheFreeSpinLeavesTheButtonWaiting) {
    freeSpin();
    const double spunAt = GlobalProfile::getInstance().getLastSpinTime();
    const std::uint64_t won = spinAndWait(true);
    EXPECT_EQ(host.videosAsked, 1);
    EXPECT_EQ(won, Config::PRIZES[sectorAtPointer()]);
    SpinButton& button = screen->getSpinButton();
    EXPECT_FALSE(button.isAd());
    EXPECT_FALSE(button.touchable());
    EXPECT_EQ(button.getText(), Resources::getText(Messages::GIFT_WAIT));
    EXPECT_EQ(events.back(), std::make_pair(std::string("wheel"), std::string("ad")));
    // A video spin does not restart the eight hours.
    EXPECT_EQ(GlobalProfile::getInstance().getLastSpinTime(), spunAt);
    EXPECT_EQ(reminders.size(), 1u);
    world.run(2);
    EXPECT_FALSE(button.touchable()); // no second video spin
    EXPECT_TRUE(screen->getTimerText().visible());
}

TEST_F(GiftScreenTest, aVideoThatBringsNoRewardChangesNothing) {
    freeSpin();
    const std::uint64_t before = GiftWorld::coins();
    screen->spin();
    EXPECT_EQ(host.videosAsked, 1);
    host.pendingReward = nullptr; // no video was loaded: the controller shows its message instead
    world.run(5);
    EXPECT_EQ(GiftWorld::coins(), before);
    EXPECT_FALSE(screen->isSpinning());
    EXPECT_TRUE(screen->touchable());
    EXPECT_TRUE(screen->getSpinButton().isAd());
    EXPECT_TRUE(screen->getSpinButton().touchable());
}

// The free spin may become ready while the video plays or while the wheel still turns; either way the
// video spin's end must not take it away.
TEST_F(GiftScreenTest, aVideoSpinThatEndsAfterTheFreeSpinBecameReadyLeavesItReady) {
    struct Case {
        const char* name;
        double secondsLeftAtTheVideo;
        double videoSeconds;
    };
    for (const Case c : {Case{"ready during the video", 5, 8}, Case{"ready while the wheel turns", 2, 0}}) {
        GlobalProfile::open("");
        events.clear();
        reminders.clear();
        freeSpin();
        const double spunAt = GlobalProfile::getInstance().getLastSpinTime();
        leaveSecondsLeft(c.secondsLeftAtTheVideo + 1);
        world.run(1);
        ASSERT_FALSE(host.isGiftReady()) << c.name;
        ASSERT_TRUE(screen->getSpinButton().isAd()) << c.name;
        screen->spin();
        world.run(c.videoSeconds);
        host.grantVideo();
        world.run(4.5);
        EXPECT_FALSE(screen->isSpinning()) << c.name;
        EXPECT_TRUE(host.isGiftReady()) << c.name;
        SpinButton& button = screen->getSpinButton();
        EXPECT_TRUE(button.isSpin()) << c.name;
        EXPECT_TRUE(button.touchable()) << c.name;
        EXPECT_EQ(button.getText(), Resources::getText(Messages::GIFT_SPIN)) << c.name;
        world.run(1.1);
        EXPECT_TRUE(screen->getFreeSpinText().visible()) << c.name;
        EXPECT_FALSE(screen->getTimerText().visible()) << c.name;
        EXPECT_FALSE(screen->isRefreshing()) << c.name;
        // And it can be taken: a free spin again, with the clock started anew.
        spinAndWait();
        EXPECT_TRUE(screen->getSpinButton().isAd()) << c.name;
        EXPECT_GT(GlobalProfile::getInstance().getLastSpinTime(), spunAt + Config::WHEEL_TIME * 1000.0)
            << c.name;
    }
}

TEST_F(GiftScreenTest, theCountdownRunsDownToTheNextFreeSpinEightHoursLater) {
    freeSpin();
    world.run(1);
    EXPECT_EQ(screen->getTimerText().text(), countdown("07:59:59"));
    // Half a second past a whole count, whichever frame of the next second the refresh falls on.
    leaveSecondsLeft(7325.5);
    world.run(1);
    EXPECT_EQ(screen->getTimerText().text(), countdown("02:02:05"));
    EXPECT_FALSE(host.isGiftReady());
    leaveSecondsLeft(1.5);
    world.run(1);
    EXPECT_EQ(screen->getTimerText().text(), countdown("00:00:01"));
    world.run(1);
    EXPECT_TRUE(screen->getSpinButton().isSpin());
    EXPECT_TRUE(screen->getSpinButton().touchable());
    EXPECT_TRUE(screen->getFreeSpinText().visible());
    EXPECT_EQ(screen->getFreeSpinText().text(), Resources::getText(Messages::GIFT_FREE_SPIN));
}

TEST(GiftScreenTimerText, countsInTwoDigitHoursMinutesAndSeconds) {
    struct Case {
        long long seconds;
        const char* time;
    };
    for (const Case c : {Case{28800, "08:00:00"},
                         {28799, "07:59:59"},
                         {125, "00:02:05"},
                         {1, "00:00:01"},
                         {0, "00:00:00"},
                         {36000, "10:00:00"}})
        EXPECT_EQ(GiftScreen::getTimerText(c.seconds), countdown(c.time)) << c.seconds;
}

// A screen switcher carries the screen out and in, as the game controller's does.
class GiftScreenNavigation : public GiftScreenTest {
  protected:
    pf::ScreenNavigator navigator;
    pf::Sprite mainScreen;

    void SetUp() override {
        build();
        navigator.addScreen("main", &mainScreen);
        navigator.addScreen("gift", screen.get());
        show("gift");
        settle();
    }
    void TearDown() override {
        navigator.removeScreen("gift");
        navigator.removeScreen("main");
    }
    void show(const char* id) {
        navigator.showScreen(id, pf::ScreenNavigator::Transition::Flip);
        world.run(1);
    }
};

TEST_F(GiftScreenNavigation, leavingRightAfterAFreeSpinSchedulesTheReminderAgainForTheTimeLeft) {
    spinAndWait();
    ASSERT_EQ(reminders, std::vector<unsigned>{Config::WHEEL_TIME});
    world.run(99);
    show("main");
    ASSERT_EQ(reminders.size(), 2u);
    EXPECT_NEAR(reminders[1], Config::WHEEL_TIME - 100, 1);

    // Back in and out again after the video spin: nothing more to remind of than what is set.
    show("gift");
    spinAndWait(true);
    show("main");
    EXPECT_EQ(reminders.size(), 2u);
}

TEST_F(GiftScreenNavigation, comingInSetsTheWheelBackToZero) {
    spinAndWait();
    EXPECT_NE(screen->getWheel().rotation(), 0);
    show("main");
    navigator.showScreen("gift", pf::ScreenNavigator::Transition::Flip);
    // The main screen turns away first; the wheel is at rest as soon as its screen starts to turn in.
    world.run(pf::ScreenNavigator::FLIP_HALF_TIME + 0.05);
    EXPECT_EQ(screen->getWheel().rotation(), 0);
}

TEST_F(GiftScreenTest, theBackButtonReturnsToTheMainScreenFlippingRight) {
    build();
    screen->getBackButton().dispatchEventWith(pf::Event::TRIGGERED);
    ASSERT_EQ(host.screens.size(), 1u);
    EXPECT_EQ(host.screens[0], std::make_pair(std::string("main"), false));
}

TEST_F(GiftScreenTest, aTouchEndingOnTheWheelSpinsOnlyWhileTheButtonCanBePressed) {
    build();
    auto lift = [&] {
        pf::Touch touch;
        touch.phase = pf::TouchPhase::Ended;
        touch.target = &screen->getWheel().getSectors()[4]->getPicture();
        std::vector<pf::Touch> touches{touch};
        pf::TouchEvent event(touches);
        touch.target->dispatchEvent(event);
    };
    lift(); // still the wait look of the first second
    EXPECT_FALSE(screen->isSpinning());
    settle();
    lift();
    EXPECT_TRUE(screen->isSpinning());
    world.run(4.5);
    EXPECT_GT(GiftWorld::coins(), 0u);
}

TEST_F(GiftScreenTest, theWheelIsCutByThePointerNotchAndCentredOnTheBackdrop) {
    build();
    const ClipGroup& group = screen->getWheelGroup();
    EXPECT_DOUBLE_EQ(group.x(), 384);
    EXPECT_DOUBLE_EQ(group.y(), host.getSmallFormY());
    EXPECT_DOUBLE_EQ(group.scaleX(), host.getMinFormScale() + 0.075);
    EXPECT_DOUBLE_EQ(screen->getSpinButton().x(), -74);
    EXPECT_DOUBLE_EQ(screen->getSpinButton().y(), -85);
    // Inside a piece or not, by the same-side rule for convex outlines.
    auto inside = [&](double x, double y) {
        for (const auto& piece : group.clipPieces()) {
            bool allLeft = true, allRight = true;
            for (size_t i = 0; i < piece.size(); ++i) {
                const pf::Point a = piece[i], b = piece[(i + 1) % piece.size()];
                const double s = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                allLeft &= s >= 0;
                allRight &= s <= 0;
            }
            if (allLeft || allRight) return true;
        }
        return false;
    };
    EXPECT_TRUE(inside(-200, 0));
    EXPECT_TRUE(inside(200, 300));
    EXPECT_TRUE(inside(-25, 305));
    EXPECT_FALSE(inside(0, 290));  // in the notch
    EXPECT_FALSE(inside(10, 300)); // in the notch
    EXPECT_TRUE(inside(0, 270));   // above its tip
    EXPECT_FALSE(inside(0, -320));
    EXPECT_FALSE(inside(390, 0));
}

} // namespace
