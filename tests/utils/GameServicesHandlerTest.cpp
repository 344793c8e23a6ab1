/*
 * Checks which service GameServicesHandler picks, when it signs the player in and which calls it
 * lets through to the services. Most tests hand it a FakeGameServices that counts requests and
 * records what was sent; the last two start the desktop services, whose sign-in needs the main
 * tweens to advance. The handler is a singleton shared by the tests, so each one starts its own
 * services and the fixture takes them away afterwards.
 */
#include "utils/GameServicesHandler.h"

#include "platform/display/Tweens.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/FakeGameServices.h"
#include "platform/services/Settings.h"

#include <gtest/gtest.h>

namespace {

using Service = pf::GameServices::Service;

class GameServicesHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override { pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); }
    // The handler outlives the test, so its services are dropped here. Purging the main tweens
    // also keeps a sign-in still waiting there from running in a later test.
    void TearDown() override {
        handler().start(nullptr);
        pf::Tweens::main().purge();
    }
    static GameServicesHandler& handler() { return GameServicesHandler::getInstance(); }
    // The fake is set up before start(), which already chooses the service and asks for the
    // sign-in. The handler then owns it; the raw pointer is taken before the move, which leaves
    // the unique_ptr null, and is for use only while the handler keeps these services.
    FakeGameServices* startFake(Service offered, bool signInWorks = true) {
        auto fake = std::make_unique<FakeGameServices>();
        fake->offered = offered;
        fake->signInWorks = signInWorks;
        FakeGameServices* raw = fake.get();
        handler().start(std::move(fake));
        return raw;
    }
};

TEST_F(GameServicesHandlerTest, choosesThePlatformsServiceAndSignsInWhenItHasStarted) {
    const struct {
        Service offered;
        Service chosen;
        int signInRequests;
        bool authenticated;
    } cases[] = {{Service::GooglePlayGames, Service::GooglePlayGames, 1, true},
                 {Service::GameCenter, Service::GameCenter, 1, true},
                 {Service::LocalPlayer, Service::LocalPlayer, 1, true},
                 // Supported services that offer none of these: started, but nobody signs in.
                 {Service::None, Service::None, 0, false}};
    for (const auto& c : cases) {
        // Each case gets a new fake, so the request count starts again and 1 means exactly one
        // sign-in from start().
        FakeGameServices* fake = startFake(c.offered);
        EXPECT_EQ(fake->initialisedWith, c.chosen);
        EXPECT_EQ(fake->signInRequests, c.signInRequests);
        EXPECT_EQ(handler().isAuthenticated(), c.authenticated);
    }
}

TEST_F(GameServicesHandlerTest, withNoServiceChosenNothingSignsInOrIsSent) {
    FakeGameServices* fake = startFake(Service::None);
    handler().signIn();
    // Set directly on the fake, past the handler, so that only the choice of None can hold back
    // the score and the achievement below.
    fake->signedIn = true; // even services that call the player signed in do not make the game send
    EXPECT_FALSE(handler().isAuthenticated());
    handler().reportScore(GameServicesHandler::getLevelHighScoreId(0), 12);
    handler().unlockAchiv("CgkIq5Hh8tsWEAIQgv");
    EXPECT_EQ(fake->signInRequests, 0);
    EXPECT_TRUE(fake->scores.empty());
    EXPECT_TRUE(fake->unlocked.empty());
}

TEST_F(GameServicesHandlerTest, signedOutPlayerSendsNothing) {
    // The sign-in asked for by start() fails, which leaves the services supported but the player
    // signed out.
    FakeGameServices* fake = startFake(Service::GooglePlayGames, false);
    EXPECT_TRUE(handler().isSupported());
    EXPECT_FALSE(handler().isAuthenticated());
    handler().reportScore(GameServicesHandler::getLevelHighScoreId(0), 12);
    handler().unlockAchiv("CgkIq5Hh8tsWEAIQgv");
    handler().showLeaderboard(GameServicesHandler::getLevelHighScoreId(0));
    handler().showAchievments();
    EXPECT_TRUE(fake->scores.empty());
    EXPECT_TRUE(fake->unlocked.empty());
    EXPECT_TRUE(fake->shownLeaderboards.empty());
    EXPECT_EQ(fake->achievementScreens, 0);
    handler().signIn(); // the side menu's answer to a signed-out player
    // One request came from start() and the second from the explicit signIn() above.
    EXPECT_EQ(fake->signInRequests, 2);
}

TEST_F(GameServicesHandlerTest, withoutServicesEverythingIsANoOp) {
    handler().start(nullptr);
    EXPECT_FALSE(handler().isSupported());
    EXPECT_FALSE(handler().isAuthenticated());
    handler().signIn();
    handler().reportScore("x", 1);
    handler().unlockAchiv("x");
    handler().showAchievments();
    handler().showLeaderboard("x");

    auto unsupported = std::make_unique<FakeGameServices>();
    unsupported->supported = false;
    FakeGameServices* raw = unsupported.get();
    handler().start(std::move(unsupported));
    EXPECT_FALSE(handler().isAuthenticated());
    // Unsupported services are never initialised, so the fake still reports None, and no sign-in
    // is asked of them.
    EXPECT_EQ(raw->initialisedWith, Service::None);
    EXPECT_EQ(raw->signInRequests, 0);
}

TEST_F(GameServicesHandlerTest, leaderboardIdsForTheSevenLevelsOnly) {
    EXPECT_EQ(GameServicesHandler::getLevelHighScoreId(0), "CgkIq5Hh8tsWEAIQgv");
    // Levels count from 0, so 0 to 6 have a board; 7 and -1 lie just outside and get an empty id.
    for (int level = 0; level < 7; ++level)
        EXPECT_EQ(GameServicesHandler::getLevelHighScoreId(level).size(), 18u);
    EXPECT_EQ(GameServicesHandler::getLevelHighScoreId(7), "");
    EXPECT_EQ(GameServicesHandler::getLevelHighScoreId(-1), "");
}

TEST_F(GameServicesHandlerTest, desktopServicesSignInBetweenFramesAndShowTheirScreens) {
    handler().startDesktop(true, "");
    EXPECT_TRUE(handler().isSupported());
    EXPECT_FALSE(handler().isAuthenticated());
    // The sign-in finishes only when the main tweens move on, which is why the player is still
    // signed out just above. 0.02 seconds is a little more than one frame at 60 fps.
    pf::Tweens::main().advanceTime(0.02);
    ASSERT_TRUE(handler().isAuthenticated());
    pf::Sprite layer;
    handler().setScreenLayer(&layer, 768, 1024);
    const std::string board = GameServicesHandler::getLevelHighScoreId(3);
    handler().reportScore(board, 77);
    handler().showLeaderboard(board);
    EXPECT_EQ(layer.numChildren(), 1);
    // The cast holds because startDesktop(true, ...) made these services.
    auto* desktop = static_cast<pf::DesktopGameServices*>(handler().services());
    EXPECT_EQ(desktop->getTopScores(board, 10).front().score, 77);
    // The layer is a local that dies before TearDown runs, so the handler must let go of it here.
    // Doing so also takes the open leaderboard off it, from one child to none.
    handler().setScreenLayer(nullptr, 0, 0);
    EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(GameServicesHandlerTest, noGameServicesOptionStartsWithoutThem) {
    handler().startDesktop(false, "");
    // Time moves on as in the test above, so services that only came up a frame later would be
    // noticed too.
    pf::Tweens::main().advanceTime(0.02);
    EXPECT_FALSE(handler().isSupported());
    EXPECT_EQ(handler().services(), nullptr);
}

} // namespace
