/*
 * Exercises the coin balance against a real profile in a temporary folder. CoinManager is a single
 * shared object, so the fixture hooks its refresh event, menu query and sound player in SetUp and
 * unhooks them in TearDown. A typical test puts a balance straight into the profile, calls
 * increase(), and compares the stored coins with the recorded events or sounds.
 */
#include "spikes/CoinManager.h"

#include "app/GlobalProfile.h"
#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// A temporary profile, a record of every "refreshCoins" and of every sound, all undone at the end.
class CoinManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open(dir.file("profile.db"));
        CoinManager& coins = CoinManager::getInstance();
        listener = coins.addEventListener(CoinManager::EVENT_REFRESH,
                                          [this](pf::Event& event) { events.push_back(event.data()); });
        coins.setMenuStateQuery([this] { return inMenu; });
        coins.setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
    }
    void TearDown() override {
        // The shared CoinManager outlives this fixture, and the three callbacks capture `this`;
        // left in place, they could be called on a destroyed object in a later test.
        CoinManager& coins = CoinManager::getInstance();
        coins.removeEventListener(listener);
        coins.setMenuStateQuery(nullptr);
        coins.setSoundPlayer(nullptr);
        GlobalProfile::open("");
    }
    // Writes to the profile directly, so CoinManager learns of the balance only by reloading it.
    void startWith(std::int64_t balance) { GlobalProfile::getInstance().setCoins(balance); }

    ProfileTestDir dir;
    pf::EventDispatcher::ListenerId listener = 0;
    std::vector<double> events;
    std::vector<std::string> sounds;
    bool inMenu = false;
};

} // namespace

TEST_F(CoinManagerTest, changeIsStoredClippedAtZeroAndAnnouncedAsRequested) {
    struct Case {
        std::int64_t start, change, balance;
    };
    // The event carries the change asked for, not the one applied: 10 with -25 stores 0 and
    // announces -25. The lowest int64 matters because its negation does not fit the type, and the
    // last case because max - 1 + 5 would overflow.
    const std::vector<Case> cases = {
        {10, -25, 0},
        {10, 5, 15},
        {10, -10, 0},
        {0, -1, 0},
        {25, -24, 1},
        {0, 30, 30},
        {5, std::numeric_limits<std::int64_t>::min(), 0},
        // The profile's whole number is the ceiling.
        {std::numeric_limits<std::int64_t>::max() - 1, 5, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        startWith(c.start);
        events.clear();
        CoinManager::getInstance().increase(c.change);
        EXPECT_EQ(CoinManager::getInstance().getCoins(), static_cast<std::uint64_t>(c.balance)) << c.start;
        EXPECT_EQ(GlobalProfile::getInstance().getCoins(), c.balance) << c.start;
        ASSERT_EQ(events.size(), 1u) << c.start;
        EXPECT_EQ(events[0], static_cast<double>(c.change)) << c.start;
    }
}

TEST_F(CoinManagerTest, zeroChangeDoesNothingAtAll) {
    inMenu = true;
    CoinManager::getInstance().increase(0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(sounds.empty());
    // No balance was stored beforehand, so the variant still holding its first alternative shows
    // that a zero change writes nothing to the profile.
    EXPECT_EQ(GlobalProfile::getInstance().getObject(GlobalProfile::KEY_COINS).index(), 0u);
}

TEST_F(CoinManagerTest, everyAccessReloadsTheBalanceFromTheProfile) {
    startWith(42);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 42u);
    startWith(-5);
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 0u);
    // Text where a number belongs counts as 0, as does the negative balance above.
    GlobalProfile::getInstance().setObject(GlobalProfile::KEY_COINS, std::string("lots"));
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 0u);
}

TEST_F(CoinManagerTest, isEnoughComparesWithTheBalance) {
    startWith(25);
    const CoinManager& coins = CoinManager::getInstance();
    // A price equal to the balance is enough, and so is a zero or negative one.
    EXPECT_TRUE(coins.isEnought(25));
    EXPECT_TRUE(coins.isEnought(0));
    EXPECT_TRUE(coins.isEnought(-3));
    EXPECT_FALSE(coins.isEnought(26));
}

TEST_F(CoinManagerTest, incomeSoundOnlyForCoinsGainedInTheMenu) {
    struct Case {
        bool menu;
        std::int64_t change;
        bool rings;
    };
    const std::vector<Case> cases = {
        {true, 5, true}, {false, 5, false}, {true, -5, false}, {false, -5, false}};
    for (const Case& c : cases) {
        startWith(10);
        sounds.clear();
        inMenu = c.menu;
        CoinManager::getInstance().increase(c.change);
        EXPECT_EQ(sounds, c.rings ? std::vector<std::string>{"income"} : std::vector<std::string>{})
            << c.menu << " " << c.change;
    }
}

TEST_F(CoinManagerTest, inaccessibleProfileStartsFromZeroOnEveryAccess) {
    // A regular file stands where the profile's folder should be, so the database cannot be opened
    // beneath it.
    const std::string blocker = dir.file("blocker");
    ProfileTestDir::write(blocker, "x");
    ::testing::internal::CaptureStderr();
    GlobalProfile::open(blocker + "/profile.db");
    ::testing::internal::GetCapturedStderr();
    // The change is announced though it cannot be kept: the next access reloads the balance and
    // finds 0.
    CoinManager::getInstance().increase(10);
    EXPECT_EQ(events, std::vector<double>{10});
    EXPECT_EQ(CoinManager::getInstance().getCoins(), 0u);
}
