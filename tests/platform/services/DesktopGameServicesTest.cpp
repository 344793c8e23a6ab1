/*
 * Checks sign-in, achievements, scores and the two screens of the desktop game services, without a
 * real clock or a window. Time stands still unless a test advances it, and answers or postponed
 * writes arrive when the main tweens are advanced, which plays the part of the next frame. Most
 * tests start the services through one helper, because unlocking and showing screens need a
 * signed-in player. What was stored is judged by opening a second instance on the same file; what
 * is shown is judged by walking the layer's children and collecting their texts.
 */
#include "platform/services/DesktopGameServices.h"

#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <functional>

namespace {

using pf::DesktopGameServices;
using Service = pf::GameServices::Service;

// Read as milliseconds since 1970 this falls in 2026, which is why the screen tests can recognise
// a date by its leading "20".
constexpr std::int64_t T0 = 1'790'000'000'000;

// Every text shown under the node, depth first.
void collectTexts(pf::DisplayObject* node, std::vector<std::string>& out) {
    // The two casts are tried independently, so a node that is both a field and a sprite gives its
    // own text first and then those of its children.
    if (auto* field = dynamic_cast<pf::TextField*>(node)) out.push_back(field->text());
    if (auto* sprite = dynamic_cast<pf::Sprite*>(node)) {
        for (pf::DisplayObject* child : sprite->children())
            collectTexts(child, out);
    }
}

// Compares whole texts, so looking for "3" does not find "33" or the rank "3.".
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The clock and the main tweens are shared by the whole process. Each test therefore starts at the
// same virtual time, and afterwards the real clock returns and pending calls are dropped, so none
// runs into the next test with references to locals that are gone.
class DesktopGameServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { pf::Clock::get().makeVirtual(T0); }
    void TearDown() override {
        pf::Clock::get().makeReal();
        pf::Tweens::main().purge();
    }
    // Starts the services the way the handler does and lets the "initialised" answer arrive.
    static void startAndSignIn(DesktopGameServices& services) {
        bool initialised = false;
        // The callback refers to a local, so the frame that delivers it has to be played before
        // this helper returns. Signing in happens inside it because a sign-in before the start has
        // no effect.
        services.init(Service::LocalPlayer, [&] {
            initialised = true;
            services.signIn();
        });
        EXPECT_FALSE(initialised); // the answer comes between frames
        pf::Tweens::main().advanceTime(0.02);
        EXPECT_TRUE(initialised);
    }
    // Hands a finished touch straight to the target, with no search for what lies under a finger
    // and no beginning phase.
    static void tap(pf::Sprite& target) {
        std::vector<pf::Touch> touches(1);
        touches[0].phase = pf::TouchPhase::Ended;
        touches[0].target = &target;
        pf::TouchEvent event(touches);
        target.dispatchEvent(event);
    }
};

TEST_F(DesktopGameServicesTest, localPlayerIsSignedInOnceTheServicesHaveStarted) {
    DesktopGameServices services("");
    EXPECT_TRUE(services.isServiceSupported(Service::LocalPlayer));
    EXPECT_FALSE(services.isServiceSupported(Service::GooglePlayGames));
    // Before the start, neither call is remembered for later: the player stays signed out and the
    // achievement stays locked.
    services.signIn();
    EXPECT_FALSE(services.isSignedIn()); // not started yet
    services.unlockAchievement("CgkIq5Hh8tsWEAIQgv");
    EXPECT_FALSE(services.isUnlocked("CgkIq5Hh8tsWEAIQgv"));
    startAndSignIn(services);
    EXPECT_TRUE(services.isSignedIn());
}

TEST_F(DesktopGameServicesTest, unlocksAndScoresLiveInTheProfileDatabase) {
    ProfileTestDir dir;
    const std::string file = dir.file("profile.db");
    pf::KeyValueStore profile(file);
    profile.set("coins", std::int64_t{12});
    {
        // The block ends the first instance before the second opens, so what the second reports
        // must have come from the file.
        DesktopGameServices services(file);
        startAndSignIn(services);
        services.unlockAchievement("ach-one");
        services.submitScore("board-2", 45);
        services.submitScore("board-2", 45);
        services.submitScore("board-3", 7);
    }
    DesktopGameServices again(file);
    EXPECT_TRUE(again.isUnlocked("ach-one"));
    EXPECT_FALSE(again.isUnlocked("ach-two"));
    EXPECT_EQ(again.countScores("board-2"), 2u); // every submission is kept
    EXPECT_EQ(again.countScores("board-3"), 1u);
    EXPECT_EQ(std::get<std::int64_t>(profile.get("coins")), 12); // the profile's own table is untouched
}

TEST_F(DesktopGameServicesTest, writeWhileTheProfileHoldsABatchIsNotLost) {
    ProfileTestDir dir;
    const std::string file = dir.file("profile.db");
    pf::KeyValueStore profile(file);
    DesktopGameServices services(file);
    startAndSignIn(services);
    profile.set("a1", std::int64_t{3}, true); // a batch is open on the other connection
    // The open batch keeps these two from reaching the file. The instance that made them still has
    // to count them, so the answers below join what is stored with what waits in memory.
    services.unlockAchievement("ach-busy");
    services.submitScore("board", 5);
    EXPECT_TRUE(services.isUnlocked("ach-busy"));
    EXPECT_EQ(services.countScores("board"), 1u);
    {
        DesktopGameServices reader(file);
        EXPECT_FALSE(reader.isUnlocked("ach-busy")); // still waiting in memory
    }
    // The batch must be closed before the frame is played, otherwise the waiting writes would be
    // held up again.
    ASSERT_TRUE(profile.flush());
    pf::Tweens::main().advanceTime(0.02); // the next frame writes what waited
    DesktopGameServices reader(file);
    EXPECT_TRUE(reader.isUnlocked("ach-busy"));
    EXPECT_EQ(reader.countScores("board"), 1u);
    // Once written, an entry must leave the waiting list; if it stayed, the stored one and the
    // waiting one would add up to 2.
    EXPECT_EQ(services.countScores("board"), 1u); // written once, not twice
}

TEST_F(DesktopGameServicesTest, leaderboardShowsTheBestTenWithDates) {
    DesktopGameServices services("");
    startAndSignIn(services);
    // Twelve scores, two more than the screen holds: 3 and 2 fall out and 5 comes last. The 80
    // appears twice to test the order of equals.
    const std::int64_t scores[] = {5, 80, 12, 80, 3, 44, 91, 7, 60, 15, 2, 33};
    for (std::int64_t s : scores) {
        services.submitScore("board", s);
        // Moves the time on by a second, so that the two 80s get different times, two seconds
        // apart, and their order can be checked.
        pf::Clock::get().advance(1000);
    }
    const auto best = services.getTopScores("board", DesktopGameServices::LEADERBOARD_SIZE);
    ASSERT_EQ(best.size(), 10u);
    EXPECT_EQ(best[0].score, 91);
    EXPECT_EQ(best[1].score, 80);
    EXPECT_EQ(best[2].score, 80);
    EXPECT_LT(best[1].submittedMs, best[2].submittedMs); // the earlier of equal scores first
    EXPECT_EQ(best[9].score, 5);

    pf::Sprite layer;
    services.setScreenLayer(&layer, 768, 1024);
    services.showLeaderboard("board");
    ASSERT_NE(services.getScreen(), nullptr);
    std::vector<std::string> texts;
    collectTexts(&layer, texts);
    EXPECT_TRUE(contains(texts, "91"));
    EXPECT_TRUE(contains(texts, "10."));
    EXPECT_FALSE(contains(texts, "11."));
    EXPECT_FALSE(contains(texts, "3")); // below the best ten
    // No rank or score in this test begins with "20", so this counts only dates.
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("20", 0) == 0; }),
        10); // one date per row
    // A tap on the screen closes it, and the layer must be left empty as well.
    tap(*services.getScreen());
    EXPECT_EQ(services.getScreen(), nullptr);
    EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(DesktopGameServicesTest, achievementScreenListsTitlesStatesAndProgress) {
    DesktopGameServices services("");
    pf::Sprite layer;
    services.setScreenLayer(&layer, 768, 1024);
    // The numbers at the end of each entry are the progress and the goal, shown as "1/1" and
    // "37/100".
    services.setAchievementCatalogue([] {
        return std::vector<pf::GameServices::AchievementEntry>{
            {"ach-a", "Lucky Coin", "Catch a coin", 1, 1}, {"ach-b", "Regular", "Play 100 rounds", 37, 100}};
    });
    services.showAchievements();
    EXPECT_EQ(services.getScreen(), nullptr); // nobody signed in yet
    startAndSignIn(services);
    services.unlockAchievement("ach-a");
    services.showAchievements();
    ASSERT_NE(services.getScreen(), nullptr);
    std::vector<std::string> texts;
    collectTexts(&layer, texts);
    for (const char* t : {"Achievements", "Lucky Coin", "Catch a coin", "1/1", "Regular", "37/100"}) {
        EXPECT_TRUE(contains(texts, t)) << t;
    }
    services.showAchievements(); // showing again rebuilds, it does not stack
    EXPECT_EQ(layer.numChildren(), 1);
    tap(*services.getScreen());
    EXPECT_EQ(layer.numChildren(), 0);
}

TEST_F(DesktopGameServicesTest, unusableDatabaseStillPlaysForTheRun) {
    ProfileTestDir dir;
    // Holds back whatever opening prints to the error stream, to keep the test output readable.
    // The capture has to be ended before another can begin.
    testing::internal::CaptureStderr();
    // The folder does not exist, so the file cannot be created there; unlocks must then still be
    // kept in memory.
    DesktopGameServices services((dir.path() / "missing-folder" / "profile.db").string());
    testing::internal::GetCapturedStderr();
    startAndSignIn(services);
    services.unlockAchievement("ach");
    EXPECT_TRUE(services.isUnlocked("ach"));
}

} // namespace

namespace {

// Every text of the screen with its box in the layer's frame.
void collectBoxes(pf::DisplayObject* node, const pf::DisplayObject* layer,
                  std::vector<std::pair<std::string, pf::Rectangle>>& out) {
    // Bounds are taken in the layer's frame, so texts nested at different depths can be compared
    // with one visible rectangle.
    if (auto* field = dynamic_cast<pf::TextField*>(node))
        out.emplace_back(field->text(), field->getBounds(layer));
    if (auto* sprite = dynamic_cast<pf::Sprite*>(node))
        for (pf::DisplayObject* child : sprite->children())
            collectBoxes(child, layer, out);
}

// On a tall phone only the middle 474 points of the stage are on the screen: ranks, scores and dates all
// stand there, and the list of achievements turns into one column over pages.
TEST_F(DesktopGameServicesTest, screensStandInTheVisiblePartOfAPhone) {
    DesktopGameServices services("");
    startAndSignIn(services);
    // Eleven scores, one more than the list shows, so the count of ten ranks below also proves the
    // cut.
    for (std::int64_t s : {5, 80, 12, 44, 91, 7, 60, 15, 2, 33, 70}) {
        services.submitScore("board", s);
        pf::Clock::get().advance(1000);
    }
    pf::Sprite layer;
    services.setScreenLayer(&layer, 768, 1024);
    // The strip is centred on the stage: (768 - 474) / 2 = 147, and it ends at 621.
    pf::Rectangle visible{147, 0, 474, 1024};
    services.setVisibleArea(visible);
    // Refers to the visible rectangle rather than copying it, so the same check serves the phone
    // and, after the change further down, the full stage.
    auto expectInside = [&](const char* screen) {
        std::vector<std::pair<std::string, pf::Rectangle>> boxes;
        collectBoxes(&layer, &layer, boxes);
        EXPECT_FALSE(boxes.empty()) << screen;
        for (const auto& [text, box] : boxes) {
            EXPECT_GE(box.x, visible.x) << screen << " \"" << text << "\"";
            EXPECT_LE(box.right(), visible.right()) << screen << " \"" << text << "\"";
        }
        return boxes;
    };
    services.showLeaderboard("board");
    const auto board = expectInside("leaderboard");
    int ranks = 0, dates = 0;
    for (const auto& [text, box] : board) {
        if (!text.empty() && text.back() == '.') ++ranks;
        // The length is tested too, so a date shortened to fit the narrow strip would not count.
        if (text.rfind("20", 0) == 0 && text.size() == 16) ++dates; // "YYYY-MM-DD hh:mm", whole
    }
    EXPECT_EQ(ranks, 10);
    EXPECT_EQ(dates, 10);

    std::vector<pf::GameServices::AchievementEntry> entries;
    for (int i = 0; i < 45; ++i)
        entries.push_back({"a" + std::to_string(i), "Title " + std::to_string(i), "What to do", 0, 1});
    services.setAchievementCatalogue([entries] { return entries; });
    // Every achievement on exactly one page, one column, rows at least 100 points apart (a readable
    // title and two lines of description), whatever the length of the list.
    auto turnThrough = [&](const char* shape, bool oneColumn) {
        SCOPED_TRACE(shape);
        services.showAchievements();
        std::map<std::string, int> seen;
        // The number of pages is asked for after the screen is shown, as it depends on the visible
        // area.
        for (std::size_t page = 0; page < services.achievementPages(); ++page) {
            services.showAchievementPage(page);
            const auto boxes = expectInside("achievements");
            // The key is the exact x, so titles of one column must share it to the last digit, or
            // they count as separate columns.
            std::map<double, std::vector<double>> columns; // x → the titles' tops
            for (const auto& [text, box] : boxes)
                if (text.rfind("Title ", 0) == 0) {
                    ++seen[text];
                    columns[box.x].push_back(box.y);
                }
            // With two columns, each page but the last must have more than one, and the last
            // exactly one. This holds only while the 45 entries leave few enough for the last
            // page, so changing their number or the rows per page may break it.
            EXPECT_EQ(columns.size() == 1, oneColumn || page + 1 == services.achievementPages()) << page;
            for (auto& [x, tops] : columns) {
                // Titles are collected in display order, so they are sorted from top to bottom
                // before neighbours are compared. The tiny allowance absorbs rounding.
                std::sort(tops.begin(), tops.end());
                for (std::size_t i = 1; i < tops.size(); ++i)
                    EXPECT_GE(tops[i] - tops[i - 1], 100 - 1e-9) << "page " << page;
            }
            std::vector<std::string> texts;
            collectTexts(&layer, texts);
            EXPECT_TRUE(contains(texts, std::to_string(page + 1) + " / " +
                                            std::to_string(services.achievementPages())));
        }
        // As many different titles as entries, each seen once, means that none is missing and none
        // is repeated on a later page.
        EXPECT_EQ(seen.size(), entries.size());
        for (const auto& [title, count] : seen)
            EXPECT_EQ(count, 1) << title;
    };
    turnThrough("phone", true);
    // The full stage has room for two columns.
    visible = {0, 0, 768, 1024};
    // The services and the variable have to change together, since the check reads the variable
    // and the layout follows the services.
    services.setVisibleArea(visible);
    turnThrough("tablet", false);
    EXPECT_LT(services.achievementPages(), 7u) << "two columns take fewer pages";
}

} // namespace
