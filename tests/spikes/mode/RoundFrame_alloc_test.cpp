// Counts heap allocations in the frames of a round, after a first round has warmed up the pools: a frame
// in which no wall is hit must allocate nothing. A frame that collects a bonus (its glide is a new tween)
// or kills a ball (the burst and its follow-up) brings something new and is not held to that.
#include "app/Bot.h"
#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/display/Tweens.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/RoundController.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/SoundManager.h"

#include "support/CountingAllocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

using counting_allocator::g_allocations;
using counting_allocator::g_counting;

namespace {

class EndingController : public RoundController {
  public:
    int getSmallFormY() const override { return 430; }
    int getBigFormY() const override { return 402; }
    void setTransitionState() override {}
    void setGameState() override {}
    void gameOver() override { over = true; }
    void showSavePopUp(unsigned, std::function<void(bool)> callback) override { callback(false); }
    void changeThemeScore() override {}
    void shakeScreen() override {}
    bool over = false;
};

struct Counts {
    long quietFrames = 0;
    long quietAllocations = 0;
    long hitFrames = 0;
    std::string firstOffender;
};

// One round, steered by the simulated player; with `count` set, allocations of frames without a wall hit,
// a collection or a death are counted.
Counts playRound(ClassicMode& mode, EndingController& controller, EnterFrameManager& frames, bool count,
                 long maxFrames) {
    Bot bot;
    Counts c;
    controller.over = false;
    mode.start();
    for (long f = 0; f < maxFrames && !controller.over; ++f) {
        const unsigned score = mode.getScore();
        const unsigned collected = mode.getBonusGenerator()->getCollectedTotal();
        const std::size_t balls = mode.getBalls().size();
        const bool dying = mode.getBalls().front()->isSmashed();
        mode.rotate(bot.decide(mode));
        g_allocations = 0;
        g_counting = count;
        frames.tick();
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
        g_counting = false;
        const bool hit = mode.getScore() != score;
        const bool eventful = hit || collected != mode.getBonusGenerator()->getCollectedTotal() ||
                              balls != mode.getBalls().size() ||
                              dying != mode.getBalls().front()->isSmashed();
        if (hit) ++c.hitFrames;
        if (!count || eventful || dying) continue;
        ++c.quietFrames;
        if (g_allocations > 0 && c.firstOffender.empty())
            c.firstOffender = "frame " + std::to_string(f) + " at score " + std::to_string(score);
        c.quietAllocations += g_allocations;
    }
    if (!controller.over) {
        // Let the round end so that it can be put away cleanly.
        for (long f = 0; f < 200000 && !controller.over; ++f) {
            mode.rotate(bot.decide(mode, true));
            frames.tick();
            pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
        }
    }
    bool hidden = false;
    mode.hide([&] { hidden = true; });
    for (int i = 0; i < 120 && !hidden; ++i) {
        frames.tick();
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    }
    return c;
}

TEST(RoundFrameAlloc, framesWithoutAWallHitAllocateNothing) {
    GlobalProfile::open("");
    Constants::setFrameRate(60);
    Utils::seed(11);
    GameClock::set(0);
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    ConfigParser parser;
    std::string error;
    ASSERT_TRUE(parser.parseFile(std::string(BRIMVEX_RES_DIR) + "/config.xml", error)) << error;
    const LevelTemplate* level = parser.getLevel(0);
    ASSERT_NE(level, nullptr);

    EnterFrameManager frames(nullptr);
    EndingController controller;
    {
        ClassicMode mode(ClassicMode::MIN_SCALE, controller);
        mode.init(*level);
        playRound(mode, controller, frames, false, 6000);
        const Counts c = playRound(mode, controller, frames, true, 6000);
        EXPECT_GT(c.hitFrames, 30) << "the measured round must hit walls, change spikes and offer bonuses";
        EXPECT_GT(c.quietFrames, 1000);
        EXPECT_EQ(c.quietAllocations, 0) << "first in " << c.firstOffender;
    }
    SoundManager::setInstance(nullptr);
}

} // namespace
