/*
 * Plays rounds and purchases against AchievManager and checks the progress it stores and the
 * achievements and scores it reports. Progress and report states are read back from the profile,
 * unlocks and scores from a fake game service, and events from a fake analytics log. The manager
 * is a singleton that takes its identifiers from the settings and its progress from the profile,
 * so both must be in place before it is built, and reset() is needed after either is swapped. A
 * virtual clock fixes the day count.
 */
#include "spikes/achievs/AchievManager.h"

#include "app/GlobalProfile.h"
#include "platform/services/Clock.h"
#include "platform/services/FakeAnalytics.h"
#include "platform/services/FakeGameServices.h"
#include "platform/services/Settings.h"
#include "spikes/CoinManager.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/GameServicesHandler.h"
#include "utils/google/GA.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace {

constexpr std::int64_t T0 = 1'790'000'000'000; // a wall-clock instant in 2026
constexpr std::int64_t HOUR_MS = 3'600'000;
constexpr const char* SETTINGS_FILE = BRIMVEX_SOURCE_DIR "/res/settings.json";

// The identifiers straight from the shipped file, not through the code under test.
const nlohmann::json& shippedSettings() {
    static const nlohmann::json settings = nlohmann::json::parse(std::ifstream(SETTINGS_FILE));
    return settings;
}

// The shipped levels, read into a parser of the tests' own: the game's single parser stays untouched.
const ConfigParser& shippedLevels() {
    static ConfigParser parser;
    if (!parser.isLoaded()) {
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(parser.parseFile(BRIMVEX_SOURCE_DIR "/res/config.xml", error)) << error;
    }
    return parser;
}

class AchievManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pf::Settings::get().load(SETTINGS_FILE, "");
        GlobalProfile::open("");
        auto fake = std::make_unique<FakeGameServices>();
        // The raw pointer is taken before ownership moves to the handler. It does not own the fake
        // and may be used only until the handler is given another service.
        services = fake.get();
        GameServicesHandler::getInstance().start(std::move(fake));
        analytics = std::make_unique<GA>(std::make_unique<FakeAnalytics>(log));
        pf::Clock::get().makeVirtual(T0);
        GlobalProfile::getInstance().setNumber(GlobalProfile::KEY_FIRST_LAUNCH, static_cast<double>(T0));
        // Throws away any earlier manager, so that the next getInstance() builds one from the
        // profile and settings opened above.
        AchievManager::reset();
        // Only a pointer is handed over; it stays valid because the parser behind it is a
        // function-local static.
        AchievManager::getInstance().setLevels(&shippedLevels().getLevels());
    }
    void TearDown() override {
        AchievManager::reset();
        GameServicesHandler::getInstance().start(nullptr);
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); // as the game has them
        analytics.reset();
        pf::Clock::get().makeReal();
        GlobalProfile::open("");
    }

    static std::string id(std::size_t index) {
        return shippedSettings()["achievements"][index].get<std::string>();
    }
    // Progress lies in the profile under "a" plus the identifier, and the report state under
    // "aRepState" plus the same identifier.
    static std::int64_t stored(std::size_t index) {
        return GlobalProfile::getInstance().getInt(std::string("a") + id(index));
    }
    static std::int64_t state(std::size_t index) {
        return GlobalProfile::getInstance().getInt(std::string("aRepState") + id(index));
    }
    std::vector<std::string> reportedEvents() const {
        std::vector<std::string> ids;
        for (const auto& [category, action] : log.events) {
            if (category == "achiev") ids.push_back(action);
        }
        return ids;
    }
    // The map goes from bonus type to the number collected in the round, so {{2, 3}} means three
    // bonuses of type 2.
    void playRound(unsigned level, unsigned score, const std::map<unsigned, unsigned>& bonuses = {}) {
        AchievManager::getInstance().trackHighScore(level, score);
        AchievManager::getInstance().trackGame(level, score, bonuses);
    }

    FakeGameServices* services = nullptr;
    FakeAnalytics::Log log;
    std::unique_ptr<GA> analytics;
};

struct RowCase {
    std::size_t index;
    unsigned type, paramId, maxProgress;
};

TEST(AchievManagerTable, holdsTheFortyFiveAchievementsInTheirOrder) {
    const auto& table = AchievManager::table();
    ASSERT_EQ(table.size(), 45u);
    // The tests below show how the rows are read. Type 2 counts bonuses of kind paramId, type 1
    // takes the score on level paramId, type 3 asks for everything of level paramId to be
    // unlocked, type 5 counts days since the first start, and type 0 counts rounds.
    const RowCase cases[] = {
        {0, 2, 0, 1},    {1, 2, 4, 1},    {5, 2, 1, 1},    {6, 2, 11, 1},  {7, 2, 10, 1},  {8, 2, 0, 500},
        {13, 2, 1, 100}, {14, 2, 11, 25}, {15, 2, 10, 25}, {16, 1, 0, 25}, {18, 1, 2, 40}, {22, 1, 6, 100},
        {23, 1, 0, 75},  {28, 1, 5, 150}, {29, 1, 6, 200}, {30, 3, 0, 1},  {36, 3, 6, 1},  {37, 5, 0, 1},
        {39, 5, 0, 30},  {40, 0, 0, 5},   {44, 0, 0, 1000}};
    for (const RowCase& c : cases) {
        EXPECT_EQ(table[c.index].type, c.type) << c.index;
        EXPECT_EQ(table[c.index].paramId, c.paramId) << c.index;
        EXPECT_EQ(table[c.index].maxProgress, c.maxProgress) << c.index;
    }
    // The index in the text key is padded to two digits, so 7 becomes 07.
    EXPECT_EQ(AchievManager::titleKey(7), "ACHIEV_07_TITLE");
    EXPECT_EQ(AchievManager::descriptionKey(44), "ACHIEV_44_DESCR");
}

TEST_F(AchievManagerTest, firstRoundOnLevelTwoWithThreeSizeUps) {
    playRound(2, 45, {{2, 3}});
    // Score 45 on level 2 passes the goal of 40 in row 18, and one bonus of type 2 is enough for
    // row 3. Reports go out in table order.
    EXPECT_EQ(services->unlocked, (std::vector<std::string>{id(3), id(18)}));
    EXPECT_EQ(reportedEvents(), (std::vector<std::string>{id(3), id(18)}));
    EXPECT_EQ(state(3), Achievement::STATE_REPORTED);
    EXPECT_EQ(state(18), Achievement::STATE_REPORTED);
    EXPECT_EQ(stored(3), 1);
    // Row 18 stops at its goal of 40, while row 25, with a higher goal on the same level, keeps
    // the full 45.
    EXPECT_EQ(stored(18), 40);
    EXPECT_EQ(stored(25), 45);
    EXPECT_EQ(stored(11), 3);
    for (std::size_t i = 40; i <= 44; ++i)
        EXPECT_EQ(stored(i), 1) << i;
    EXPECT_EQ(stored(16), 0); // another level's score
    EXPECT_EQ(stored(37), 0); // the same day as the first start
    // The round has to leave its progress written out, not waiting in memory.
    EXPECT_FALSE(GlobalProfile::getInstance().store().hasPendingWrites());
    EXPECT_EQ(services->scores, (std::vector<std::pair<std::string, std::int64_t>>{
                                    {shippedSettings()["leaderboards"][2].get<std::string>(), 45}}));
}

TEST_F(AchievManagerTest, roundSignedOutIsReportedAtTheNextRoundSignedIn) {
    services->signedIn = false;
    // Five rounds reach the goal of row 40 exactly. Progress is stored while signed out; only the
    // reporting is held back.
    for (int round = 0; round < 5; ++round)
        playRound(0, 3);
    EXPECT_EQ(stored(40), 5);
    EXPECT_EQ(state(40), Achievement::STATE_NOT_REPORTED);
    EXPECT_TRUE(services->unlocked.empty());
    EXPECT_TRUE(services->scores.empty());
    EXPECT_TRUE(reportedEvents().empty());

    services->signedIn = true;
    playRound(0, 3);
    EXPECT_EQ(services->unlocked, std::vector<std::string>{id(40)});
    EXPECT_EQ(state(40), Achievement::STATE_REPORTED);
    // The sixth round cannot push row 40 beyond its goal of 5, but row 41 has a higher one and
    // moves on to 6.
    EXPECT_EQ(stored(40), 5);
    EXPECT_EQ(stored(41), 6);

    playRound(0, 3); // reported once only
    EXPECT_EQ(services->unlocked.size(), 1u);
    EXPECT_EQ(reportedEvents().size(), 1u);
}

TEST_F(AchievManagerTest, purchaseAlsoRetriesAMissedReport) {
    services->signedIn = false;
    playRound(2, 3, {{0, 1}});
    EXPECT_EQ(state(0), Achievement::STATE_NOT_REPORTED);
    services->signedIn = true;
    // No round is played after signing in: the purchase check alone must also send what was left
    // unreported.
    AchievManager::getInstance().trackUnlocks(2);
    EXPECT_EQ(services->unlocked, std::vector<std::string>{id(0)});
    EXPECT_EQ(state(0), Achievement::STATE_REPORTED);
}

TEST_F(AchievManagerTest, roundThirtyHoursAfterTheFirstStart) {
    // 30 hours hold one whole day, and the remaining 6 hours do not count. That completes row 37
    // with its goal of 1, while rows 38 and 39 merely store 1.
    pf::Clock::get().makeVirtual(T0 + 30 * HOUR_MS);
    playRound(0, 1);
    EXPECT_EQ(stored(37), 1);
    EXPECT_EQ(state(37), Achievement::STATE_REPORTED);
    EXPECT_EQ(stored(38), 1);
    EXPECT_EQ(stored(39), 1);
    EXPECT_NE(state(38), Achievement::STATE_REPORTED);
}

TEST_F(AchievManagerTest, unsetFirstStartCountsFromTheEpoch) {
    // Empties the stored first start, which then reads as zero. T0 is more than 20000 days after
    // the epoch, so all three day rows complete and row 39 is capped at 30.
    GlobalProfile::getInstance().setObject(GlobalProfile::KEY_FIRST_LAUNCH, std::monostate{});
    playRound(0, 1);
    for (std::size_t i : {37u, 38u, 39u})
        EXPECT_EQ(state(i), Achievement::STATE_REPORTED) << i;
    EXPECT_EQ(stored(39), 30);
}

TEST_F(AchievManagerTest, clockBeforeTheFirstStartCountsAsDayZero) {
    // Without a lower limit, 50 hours back would come out as a negative number of days.
    pf::Clock::get().makeVirtual(T0 - 50 * HOUR_MS);
    playRound(0, 1);
    EXPECT_EQ(stored(37), 0);
}

TEST_F(AchievManagerTest, buyingTheLastLockedBallOfALevel) {
    const LevelTemplate* level = shippedLevels().getLevel(1);
    ASSERT_NE(level, nullptr);
    GlobalProfile& profile = GlobalProfile::getInstance();
    profile.unlockLevel(1);
    for (unsigned theme : level->getStuffThemes())
        profile.unlockTheme(theme);
    const std::vector<unsigned>& balls = level->getStuffBalls();
    // Leaves the last ball locked. Writing i + 1 < size() instead of i < size() - 1 avoids
    // unsigned wrap-around if the list is empty.
    for (std::size_t i = 0; i + 1 < balls.size(); ++i)
        profile.unlockBall(balls[i]);

    AchievManager::getInstance().trackUnlocks(1);
    EXPECT_EQ(stored(31), 0);

    profile.unlockBall(balls.back());
    AchievManager::getInstance().trackUnlocks(1);
    EXPECT_EQ(stored(31), 1);
    EXPECT_EQ(state(31), Achievement::STATE_REPORTED);
    // Rows 30 and 32 belong to the neighbouring levels 0 and 2, which a purchase on level 1 must
    // not touch.
    EXPECT_EQ(stored(30), 0);
    EXPECT_EQ(stored(32), 0);
    EXPECT_EQ(services->unlocked, std::vector<std::string>{id(31)});
}

TEST_F(AchievManagerTest, lockedBackgroundKeepsTheLevelIncomplete) {
    const LevelTemplate* level = shippedLevels().getLevel(3);
    ASSERT_NE(level, nullptr);
    GlobalProfile& profile = GlobalProfile::getInstance();
    profile.unlockLevel(3);
    for (unsigned ball : level->getStuffBalls())
        profile.unlockBall(ball);
    // Only the first background is opened, so the test relies on level 3 having more than one.
    profile.unlockTheme(level->getStuffThemes().front());
    AchievManager::getInstance().trackUnlocks(3);
    EXPECT_EQ(stored(33), 0);
}

TEST_F(AchievManagerTest, prizeWheelCoinsDoNotCountAsCoinBonuses) {
    // These coins go straight to CoinManager and never appear in a round's bonus map, which is the
    // only source rows 0 and 8 count from.
    CoinManager::getInstance().increase(40);
    playRound(0, 2);
    EXPECT_EQ(stored(8), 0);
    EXPECT_EQ(stored(0), 0);
    playRound(0, 2, {{0, 2}});
    EXPECT_EQ(stored(8), 2);
    EXPECT_EQ(state(0), Achievement::STATE_REPORTED);
}

TEST_F(AchievManagerTest, progressStaysAtTheMaximum) {
    playRound(6, 500);
    // A score of 500 on level 6 exceeds both goals, 100 and 200, and each row stores its own goal.
    // The 90 bonuses below are likewise cut to 25 and 1.
    EXPECT_EQ(stored(22), 100);
    EXPECT_EQ(stored(29), 200);
    playRound(0, 1, {{11, 90}});
    EXPECT_EQ(stored(14), 25);
    EXPECT_EQ(stored(6), 1);
}

TEST_F(AchievManagerTest, progressAndWaitingStatesSurviveARestart) {
    playRound(4, 30, {{5, 7}});
    // Puts a report into the waiting state by hand. After a restart no answer to it can be
    // expected, so the rebuilt manager sets it back to not reported, from where it can be sent
    // again.
    GlobalProfile::getInstance().setInt(std::string("aRepState") + id(40), Achievement::STATE_WAIT);
    AchievManager::reset();
    const AchievManager& again = AchievManager::getInstance();
    // Row 20 follows the score on level 4 and row 10 the bonuses of type 5, matching the round
    // played above.
    EXPECT_EQ(again.getAchievements()[20].getProgress(), 30u);
    EXPECT_EQ(again.getAchievements()[10].getProgress(), 7u);
    EXPECT_EQ(state(40), Achievement::STATE_NOT_REPORTED);
}

TEST_F(AchievManagerTest, scoresGoToTheLeaderboardOnlyWhenSignedIn) {
    // Signed in, both 12 and the lower 4 are sent. The 30 scored while signed out does not appear
    // on the board.
    playRound(5, 12);
    playRound(5, 4); // every round's score, not only a new best
    services->signedIn = false;
    playRound(5, 30);
    AchievManager::getInstance().trackHighScore(7, 30); // a level without a leaderboard
    const std::string board = shippedSettings()["leaderboards"][5].get<std::string>();
    EXPECT_EQ(services->scores, (std::vector<std::pair<std::string, std::int64_t>>{{board, 12}, {board, 4}}));
}

TEST_F(AchievManagerTest, achievementWithoutAnIdentifierStaysInert) {
    nlohmann::json settings = shippedSettings();
    settings["achievements"][40] = "not an id";
    pf::Settings::get().loadTexts(settings.dump(), "");
    // The manager built in SetUp still holds the shipped identifiers and must be rebuilt to see
    // the altered settings.
    AchievManager::reset();
    for (int round = 0; round < 6; ++round)
        playRound(0, 1);
    // A row without a valid identifier must not write its progress under the bare prefix. Six
    // rounds would have completed row 40, yet nothing is unlocked, and row 41 goes on counting.
    EXPECT_EQ(GlobalProfile::getInstance().getInt("a"), 0);
    EXPECT_EQ(stored(41), 6);
    EXPECT_TRUE(services->unlocked.empty());
}

} // namespace
