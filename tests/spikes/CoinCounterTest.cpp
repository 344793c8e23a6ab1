#include "spikes/CoinCounter.h"

#include "platform/display/Tweens.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts seen on screen while the tweens run by `seconds` in steps of a 60th of a second.
std::vector<std::int64_t> run(std::vector<std::int64_t>& shown, double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    return shown;
}

TEST(CoinCounter, countsUpEasingOutAndEndsOnTheBalance) {
    std::vector<std::int64_t> shown;
    CoinCounter counter([&](std::int64_t v) { shown.push_back(v); });
    counter.reset(100);
    ASSERT_EQ(shown, std::vector<std::int64_t>{100});
    counter.change(80);
    run(shown, CoinCounter::STEPS * CoinCounter::STEP_SECONDS + 0.1);
    ASSERT_EQ(shown.size(), 1u + CoinCounter::STEPS);
    EXPECT_EQ(shown[1], 100) << "the first step shows where the count starts";
    EXPECT_EQ(shown.back(), 180);
    EXPECT_EQ(counter.shown(), 180);
    // Easing out: the first half of the steps covers more than half of the way, and no step goes back.
    EXPECT_GT(shown[1 + CoinCounter::STEPS / 2], 140);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(shown[i], shown[i - 1]) << i;
}

TEST(CoinCounter, aChangeDuringACountCountsOnFromWhereItStands) {
    std::vector<std::int64_t> shown;
    CoinCounter counter([&](std::int64_t v) { shown.push_back(v); });
    counter.reset(0);
    counter.change(100);
    run(shown, 0.2);
    const std::int64_t midway = counter.shown();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 100);
    counter.change(-50);
    run(shown, 1.5);
    EXPECT_EQ(counter.shown(), 50);
    EXPECT_EQ(shown.back(), 50);
}

TEST(CoinCounter, goneMidCountItShowsNothingMore) {
    std::vector<std::int64_t> shown;
    {
        CoinCounter counter([&](std::int64_t v) { shown.push_back(v); });
        counter.reset(0);
        counter.change(10);
        run(shown, 0.1);
    }
    const std::size_t before = shown.size();
    run(shown, 1.0);
    EXPECT_EQ(shown.size(), before);
}

} // namespace
