// Gifts are paid exactly once through any kill of the real program. The normal run makes a handful of
// trials; `make soak` sets BRIMVEX_GIFT_TRIALS (at least 200) for the random ones.
#include "app/GiftKillTrial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using namespace std::chrono;

constexpr int DEFAULT_RANDOM_TRIALS = 3;
constexpr int MAX_FINISHING_RUNS = 3;

int randomTrials() {
    const char* wanted = std::getenv("BRIMVEX_GIFT_TRIALS");
    const int n = wanted ? std::atoi(wanted) : 0;
    return n > 0 ? n : DEFAULT_RANDOM_TRIALS;
}

// Runs the program to its end until the inbox is empty, then checks that every gift was paid once.
void finishAndCheck(const GiftKillTrial& trial, const std::string& what) {
    for (int run = 0; run < MAX_FINISHING_RUNS && trial.pending() > 0; ++run)
        ASSERT_EQ(trial.run().status, 0) << what;
    trial.run(); // one more launch: the given file again, and nothing in the inbox
    const long long coins = trial.coins();
    for (int gift = 0; gift <= GiftKillTrial::GIVEN_GIFT; ++gift) {
        const long long times = coins / GiftKillTrial::coinsOf(gift) % 10;
        EXPECT_EQ(times, 1) << what << ": gift " << gift << " paid " << times << " times (balance " << coins
                            << ")";
        EXPECT_TRUE(trial.marked(gift)) << what << ": gift " << gift;
    }
    EXPECT_EQ(coins, GiftKillTrial::ALL_ONCE) << what;
    EXPECT_EQ(trial.pending(), 0) << what;
    EXPECT_EQ(trial.done(), GiftKillTrial::INBOX_GIFTS) << what;
    EXPECT_TRUE(std::filesystem::exists(trial.dir().file("given.json"))) << what;
}

// How long one undisturbed run takes on this machine now, so random kills fall anywhere inside one.
microseconds cleanRunTime() {
    GiftKillTrial warmUp;
    warmUp.drop(0, GiftKillTrial::INBOX_GIFTS);
    const auto start = steady_clock::now();
    warmUp.run();
    return duration_cast<microseconds>(steady_clock::now() - start);
}

TEST(GiftKill, killAtEachStepOfPayingAGiftLosesNothingAndPaysNothingTwice) {
    const char* steps[] = {"gift-read", "gift-staged", "gift-committed", "gift-moved"};
    std::mt19937 random(std::random_device{}());
    for (const char* step : steps) {
        // The first gift, and one further on in the same run.
        for (int reached : {1, 2 + static_cast<int>(random() % 3)}) {
            const std::string what = std::string(step) + ":" + std::to_string(reached);
            GiftKillTrial trial;
            trial.drop(0, GiftKillTrial::FIRST_DROP);
            const GiftKillTrial::Run killed = trial.run(std::nullopt, what);
            ASSERT_TRUE(killed.killed) << what << " was never reached";
            trial.drop(GiftKillTrial::FIRST_DROP, GiftKillTrial::INBOX_GIFTS);
            finishAndCheck(trial, what);
        }
    }
}

TEST(GiftKill, killsAtRandomMomentsLoseNothingAndPayNothingTwice) {
    const microseconds window = cleanRunTime() * 5 / 4;
    std::mt19937 random(std::random_device{}());
    const int trials = randomTrials();
    int killedRuns = 0;
    for (int t = 0; t < trials; ++t) {
        GiftKillTrial trial;
        trial.drop(0, GiftKillTrial::FIRST_DROP);
        const int kills = 1 + static_cast<int>(random() % 3);
        std::string what = "trial " + std::to_string(t) + ", kills after";
        for (int k = 0; k < kills; ++k) {
            const microseconds at(std::uniform_int_distribution<long long>(0, window.count())(random));
            what += " " + std::to_string(at.count() / 1000) + " ms";
            killedRuns += trial.run(at).killed ? 1 : 0;
            if (k == 0) trial.drop(GiftKillTrial::FIRST_DROP, GiftKillTrial::INBOX_GIFTS);
        }
        finishAndCheck(trial, what);
        if (HasFailure()) return;
    }
    RecordProperty("trials", trials);
    RecordProperty("killedRuns", killedRuns);
    std::printf("gift kill trials: %d, runs killed: %d\n", trials, killedRuns);
}

TEST(GiftKill, fullDiskMovesNothingAndLosesNothing) {
    GiftKillTrial trial;
    trial.seedProfile();
    trial.drop(0, GiftKillTrial::INBOX_GIFTS);
    // Room for the shared-memory index (32 KiB) but little for the log of commits: writes soon fail.
    trial.run(std::nullopt, "", 32 * 1024);
    const long long coins = trial.coins();
    // Whatever failed, a gift is paid exactly when its file has gone to done/.
    int paid = 0;
    for (int gift = 0; gift < GiftKillTrial::INBOX_GIFTS; ++gift) {
        const long long times = coins / GiftKillTrial::coinsOf(gift) % 10;
        const bool moved =
            std::filesystem::exists(trial.inbox() / "done" / ("gift-" + std::to_string(gift) + ".json"));
        EXPECT_EQ(times, moved ? 1 : 0) << "gift " << gift << " (balance " << coins << ")";
        paid += moved ? 1 : 0;
    }
    EXPECT_LT(paid, GiftKillTrial::INBOX_GIFTS) << "the disk never filled up";
    EXPECT_EQ(trial.pending() + trial.done(), GiftKillTrial::INBOX_GIFTS);
    finishAndCheck(trial, "after the disk had room again");
}

} // namespace
