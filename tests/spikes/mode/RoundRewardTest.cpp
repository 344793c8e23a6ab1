#include "spikes/mode/RoundReward.h"

#include <gtest/gtest.h>

namespace {

TEST(RoundReward, oneCoinPerStartedThreeSeconds) {
    struct Case {
        double seconds;
        unsigned coins;
    } cases[] = {{-1, 1}, {0, 1}, {0.5, 1}, {3, 1}, {3.01, 2}, {9, 3}, {9.1, 4}, {546.0 / 60, 4}, {300, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundReward::coinsFor(c.seconds), c.coins) << c.seconds;
}

TEST(RoundReward, framesSummedToWholePeriodsDoNotStartAnotherOne) {
    // Nine seconds and five minutes counted as frames of 1/60 s and of 1/30 s: the sums land a hair off.
    struct Case {
        int frames;
        double frameTime;
        unsigned coins;
    } cases[] = {{540, 1.0 / 60, 3}, {270, 1.0 / 30, 3}, {18000, 1.0 / 60, 100}, {541, 1.0 / 60, 4}};
    for (const Case& c : cases) {
        double t = 0;
        for (int i = 0; i < c.frames; ++i)
            t += c.frameTime;
        EXPECT_EQ(RoundReward::coinsFor(t), c.coins) << c.frames << " frames of " << c.frameTime;
    }
}

} // namespace
