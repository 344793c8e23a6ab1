/*
 * Runs GA against a FakeAnalytics that writes what it is given into a Log owned by the test, so
 * the calls can still be read once the GA is gone. Each test opens a GlobalProfile before it
 * builds a GA, because the user id is kept there under "uuid". The last test uses the desktop
 * tracker instead and reads its file back.
 */
#include "utils/google/GA.h"

#include "app/GlobalProfile.h"
#include "platform/services/FakeAnalytics.h"
#include "platform/services/Settings.h"
#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

class GATest : public ::testing::Test {
  protected:
    void SetUp() override { pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); }
    void TearDown() override { GlobalProfile::open(""); }
};

// Plays one run of the game. Closing the profile makes the next call with the same file read the
// id from storage, not from memory.
std::string launch(const std::string& profileFile, FakeAnalytics::Log& log) {
    GlobalProfile::open(profileFile);
    GA ga(std::make_unique<FakeAnalytics>(log));
    const std::string id = ga.getUserId();
    GlobalProfile::close();
    return id;
}

TEST_F(GATest, twoLaunchesReportTheSameIdentifierAndAFreshInstallANewOne) {
    ProfileTestDir dir;
    FakeAnalytics::Log first, second, fresh;
    const std::string id = launch(dir.file("profile.db"), first);
    EXPECT_EQ(launch(dir.file("profile.db"), second), id);
    EXPECT_EQ(first.tracker.userId, id);
    EXPECT_EQ(second.tracker.userId, id);
    // A second directory holds no earlier profile, which stands for a fresh install.
    ProfileTestDir other;
    EXPECT_NE(launch(other.file("profile.db"), fresh), id);
    // A UUID written as text has 32 hex digits and four hyphens.
    EXPECT_EQ(id.size(), 36u);
}

TEST_F(GATest, trackerCarriesTheGameAndTheProperty) {
    GlobalProfile::open("");
    FakeAnalytics::Log log;
    GA ga(std::make_unique<FakeAnalytics>(log));
    ASSERT_TRUE(log.created);
    EXPECT_EQ(log.tracker.propertyId, "UA-131907522-1");
    EXPECT_EQ(log.tracker.appName, "Brimvex");
    EXPECT_EQ(log.tracker.appVersion, "1.0.7");
    EXPECT_TRUE(log.tracker.reportUncaughtErrors);
    EXPECT_EQ(GA::current(), &ga);
    ga.trackView("main");
    ga.trackEvent("score 3", 45);
    ga.trackException(std::runtime_error("boom"));
    // The number 45 arrives as the text "45", and the exception becomes an "error" event carrying
    // its what() text.
    EXPECT_EQ(log.views, std::vector<std::string>{"main"});
    EXPECT_EQ(log.events,
              (std::vector<std::pair<std::string, std::string>>{{"score 3", "45"}, {"error", "boom"}}));
}

TEST_F(GATest, withoutAnalyticsEveryCallDoesNothing) {
    GlobalProfile::open("");
    FakeAnalytics::Log log;
    GA ga(std::make_unique<FakeAnalytics>(log, false));
    ga.trackView("main");
    ga.trackEvent("coins", "3");
    EXPECT_FALSE(log.created);
    EXPECT_TRUE(log.views.empty());
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(ga.getUserId().size(), 36u); // the id is made all the same
}

TEST_F(GATest, desktopTrackerWritesOnlyToItsFile) {
    ProfileTestDir dir;
    GlobalProfile::open("");
    {
        // The inner block destroys the GA before its file is read, so the check does not depend on
        // when lines are flushed.
        std::unique_ptr<GA> ga = GA::createDesktop(dir.path().string());
        ASSERT_TRUE(ga->isTracking());
        ga->trackView("main");
        ga->trackEvent("wheel", "ad");
    }
    std::ifstream in(dir.file("analytics.jsonl"));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    // One JSON object per line, in call order: the view first, then the event at index 1.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["category"], "wheel");
    EXPECT_EQ(lines[1]["uid"], GlobalProfile::getInstance().getString("uuid").value_or(""));
    EXPECT_FALSE(GA::createDesktop("")->isTracking());
}

} // namespace
