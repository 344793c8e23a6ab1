/*
 * Checks how an animation steps through its frames, when it reports the end of a pass, and what
 * its callback may do to it. Textures of different widths stand for the frames, so a test reads
 * the current picture back as a number. Most tests call the animation's tick() directly and count
 * in ticks; the first one goes through the frame manager, where the display rate also matters. The
 * callback comes one tick after the last frame first appears, which is why a pass of L frames
 * takes L + 1 ticks to end.
 */
#include "utils/FrameAnimation.h"
#include "app/Constants.h"
#include "platform/display/Texture.h"
#include "utils/EnterFrameManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Frames told apart by their width.
class FrameAnimationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Constants::setFrameRate(60);
        for (int i = 0; i < 12; ++i) {
            sources.push_back(std::make_unique<pf::TextureSource>(10 + i, 4, 1, std::vector<std::uint8_t>{}));
        }
    }
    // n may be at most 12, the number of sources made in SetUp(), since the index is not checked.
    std::vector<pf::Texture> frames(int n) {
        std::vector<pf::Texture> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(sources[i].get());
        return out;
    }
    static int shown(const FrameAnimation& a) { return static_cast<int>(a.texture().width()) - 10; }

    // Owns what the textures point to. The animations are locals of the test bodies, so they are
    // gone before the fixture frees these.
    std::vector<std::unique_ptr<pf::TextureSource>> sources;
};

TEST_F(FrameAnimationTest, onePassShowsEachFrameThenCallsAndStops) {
    EnterFrameManager efm(nullptr);
    FrameAnimation anim(frames(5), 30);
    int ends = 0;
    anim.setFunction([&] { ++ends; });
    anim.play();
    std::vector<int> seen;
    // At 60 fps a rate of 30 runs on every second display frame.
    for (int f = 1; f <= 12; ++f) {
        efm.tick();
        // Samples display frames 1, 3, 5, 7 and 9. On frame 11 the pass ends, and without the
        // isEnded() test the last picture would be recorded a second time.
        if (f % 2 == 1 && !anim.isEnded()) seen.push_back(shown(anim));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(anim.isEnded());
    EXPECT_EQ(shown(anim), 4); // the last frame stays
}

TEST_F(FrameAnimationTest, loopingWithIdleTailHoldsTheLastFrame) {
    FrameAnimation anim(frames(3), 60, true, 2);
    int ends = 0;
    anim.setFunction([&] { ++ends; });
    anim.play();
    std::vector<int> seen;
    for (int t = 1; t <= 10; ++t) {
        anim.tick();
        seen.push_back(shown(anim));
    }
    // Cycle of 5 ticks: frames 0..2, then the last held twice.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 2, 0, 1, 2, 2, 2}));
    EXPECT_EQ(ends, 2); // on tick 4 of each cycle (tick L + 1)
    EXPECT_FALSE(anim.isEnded());
}

TEST_F(FrameAnimationTest, loopingWithoutTailCallsAsFrameZeroReturns) {
    FrameAnimation anim(frames(2), 60, true);
    std::vector<int> callsAt;
    // Declared outside the loop because the callback captures it by reference and records the tick
    // during which it was called.
    int tick = 0;
    anim.setFunction([&] { callsAt.push_back(tick); });
    anim.play();
    for (tick = 1; tick <= 7; ++tick)
        anim.tick();
    EXPECT_EQ(callsAt, (std::vector<int>{3, 5, 7}));
}

TEST_F(FrameAnimationTest, changeTexturesResetsTheLength) {
    FrameAnimation anim(frames(5), 60);
    anim.changeTextures(frames(8));
    EXPECT_EQ(anim.getLength(), 8u);
    anim.play();
    int ticks = 0;
    // The bound of 50 turns an animation that does not end into a failed test instead of a hang.
    while (!anim.isEnded() && ticks < 50) {
        anim.tick();
        ++ticks;
    }
    // Eight ticks show the eight new frames and the ninth ends the pass; with the old length it
    // would be 6.
    EXPECT_EQ(ticks, 9);
}

TEST_F(FrameAnimationTest, showFrameStepsFromOutside) {
    FrameAnimation anim(frames(6), 30);
    anim.showFrame(4);
    EXPECT_EQ(shown(anim), 4);
    EXPECT_EQ(anim.counter(), 4u);
    EXPECT_EQ(anim.idleCounter(), 4u);
}

TEST_F(FrameAnimationTest, aPassEndThatShortensTheFramesStillStopsAOnePassAnimation) {
    FrameAnimation anim(frames(5), 60);
    // Runs inside anim.tick(), so the list shrinks from five frames to two while the pass is still
    // being ended.
    anim.setFunction([&] { anim.changeTextures(frames(2)); });
    anim.play();
    int ticks = 0;
    while (!anim.isEnded() && ticks < 50) {
        anim.tick();
        ++ticks;
    }
    EXPECT_TRUE(anim.isEnded());
    EXPECT_EQ(ticks, 6); // five frames, then the end of the pass
}

TEST_F(FrameAnimationTest, aPassEndThatDestroysTheAnimationShowsNoFrameAfterwards) {
    // Looping without a tail: the end of the pass comes on the tick that would show frame 0 again.
    for (unsigned tail : {0u, 2u}) {
        FrameAnimation anim(frames(3), 60, true, tail);
        anim.setFunction([&] { anim.destroy(); });
        anim.play();
        for (int t = 0; t < 3; ++t)
            anim.tick();
        ASSERT_EQ(shown(anim), 2);
        anim.tick(); // the end of the pass: destroy() drops every frame
        EXPECT_TRUE(anim.isEnded()) << tail;
        EXPECT_EQ(anim.getLength(), 0u);
        EXPECT_EQ(anim.counter(), 0u) << "no frame of the empty list was shown";
        EXPECT_EQ(shown(anim), 2) << "the picture stays the last one shown";
    }
}

} // namespace
