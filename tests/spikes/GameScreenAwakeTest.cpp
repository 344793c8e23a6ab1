// A round keeps the screen on from its start to its end, and only a round: the real game controller on a
// headless engine, played by touches, with a stand-in that records what the game asks of the screen.
#include "platform/services/ScreenAwake.h"
#include "spikes/Finger.h"
#include "spikes/Game.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordedScreenAwake : public pf::ScreenAwake {
  public:
    void hold() override {
        asked.push_back("hold");
        held = true;
    }
    void letGo() override {
        asked.push_back("let go");
        held = false;
    }
    std::vector<std::string> asked;
    bool held = false;
};

class GameScreenAwake : public ::testing::Test {
  protected:
    void SetUp() override {
        pf::ScreenAwake::setCurrent(&screen);
        BOOT_OR_FAIL();
        World::seconds(1);
    }
    void TearDown() override {
        pf::ScreenAwake::setCurrent(nullptr);
        World::shutdown();
    }
    using World = gameworld::World;
    static Game& game() { return Game::getGame(); }
    static void tapStrip() {
        World::tap(World::pixelsOfPoint(384, game().getMenu().getFinger().getAreaY() + 40));
    }

    RecordedScreenAwake screen;
};

TEST_F(GameScreenAwake, aRoundHoldsTheScreenOnFromItsStartToItsEndAndTheMenuDoesNot) {
    // Left of the small figure, above the strip: a touch there starts nothing, and holds nothing.
    World::tap(World::pixelsOfPoint(60, game().getSmallFormY()));
    World::seconds(0.5);
    ASSERT_TRUE(game().isMenuState());
    EXPECT_TRUE(screen.asked.empty());

    tapStrip();
    World::seconds(1);
    ASSERT_EQ(game().getState(), Game::STATE_GAME);
    EXPECT_TRUE(screen.held);
    // Steering touches during the round ask nothing more.
    World::tap(World::pixelsOfPoint(300, 500));
    World::seconds(0.2);
    EXPECT_EQ(screen.asked, std::vector<std::string>{"hold"});

    ASSERT_TRUE(World::playRoundToItsEnd());
    EXPECT_FALSE(screen.held) << "the round's end lets the screen go";
    EXPECT_EQ(screen.asked, (std::vector<std::string>{"hold", "let go"}));

    // The next round holds it again.
    World::seconds(1);
    tapStrip();
    World::seconds(1);
    EXPECT_TRUE(screen.held);
    EXPECT_EQ(screen.asked.size(), 3u);
}

} // namespace
