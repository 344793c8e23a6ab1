/*
 * Checks the game's gift reminder from scheduling to display, under a virtual clock and with
 * process launching replaced, so no desktop message appears. A test starts the service, schedules
 * a reminder, moves the clock and then polls, either directly or by advancing the main tweens.
 * What comes due passes to the replaced launcher and to the shown callback, whose records the
 * tests compare. Clock, launcher, tweens and the notification object are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "app/LocNotifications.h"

#include "platform/services/Clock.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/Settings.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/Resources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int64_t NOON = 1'790'078'400'000; // 2026-09-22 12:00 UTC
// In seconds, as setEnergyNotification takes it, while due times are in milliseconds: 28,800 ×
// 1000 = 28,800,000 ms, which puts a reminder set at noon at 20:00 UTC.
constexpr std::int64_t EIGHT_HOURS_S = 28'800;

class LocNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
        pf::Clock::get().makeVirtual(NOON);
        // The lambda reads notifierInstalled when a launch is tried, so a test can still clear the
        // flag after SetUp. The error text is filled in either way; the returned bool tells
        // success from failure.
        pf::ProcessLauncher::setSpawner([this](const std::vector<std::string>& argv, std::string& error) {
            started.push_back(argv);
            error = "notify-send: No such file or directory";
            return notifierInstalled;
        });
        notes().setShownCallback([this](const std::string& title, const std::string& body) {
            shown.push_back(title + "|" + body);
        });
    }
    void TearDown() override {
        // The service goes first, then both callbacks: they capture this fixture, which is
        // destroyed after the test while the objects holding them live on. Purging the tweens
        // keeps a regular poll from running into the next test.
        notes().start(nullptr);
        notes().setShownCallback({});
        pf::ProcessLauncher::setSpawner({});
        pf::Clock::get().makeReal();
        pf::Tweens::main().purge();
    }
    static LocNotifications& notes() { return LocNotifications::getInstance(); }
    static std::vector<pf::LocalNotifications::Notification> scheduled() {
        // Needs a started service, since the pointer is used unchecked; call it after
        // startDesktop.
        return notes().service()->getScheduled();
    }

    bool notifierInstalled = true;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> shown;
};

TEST_F(LocNotificationsTest, freeSpinAtNoonRemindsAtEight) {
    notes().startDesktop("");
    notes().setEnergyNotification(EIGHT_HOURS_S);
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].dueMs, NOON + EIGHT_HOURS_S * 1000);
    EXPECT_EQ(scheduled()[0].title, Resources::getText("GIFT_READY_TITLE"));
    EXPECT_EQ(scheduled()[0].body, Resources::getText("GIFT_READY_TEXT"));

    // An hour later the due time becomes 21:00. A count of one shows that the 20:00 reminder was
    // replaced and not joined by a second.
    pf::Clock::get().makeVirtual(NOON + 3'600'000);
    notes().setEnergyNotification(EIGHT_HOURS_S); // the next free spin cancels before it schedules
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].dueMs, NOON + 3'600'000 + EIGHT_HOURS_S * 1000);

    // Zero seconds cancels the old reminder and schedules no new one.
    notes().setEnergyNotification(0);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(LocNotificationsTest, dueReminderShowsOnTheDesktopAndInTheGame) {
    notes().startDesktop("");
    notes().setEnergyNotification(60);
    // One second early nothing may show; at exactly 60 s the reminder is due, so the limit itself
    // counts.
    pf::Clock::get().makeVirtual(NOON + 59'000);
    notes().poll();
    EXPECT_TRUE(shown.empty());
    pf::Clock::get().makeVirtual(NOON + 60'000);
    pf::Tweens::main().advanceTime(LocNotifications::POLL_SECONDS + 0.01); // the regular poll
    ASSERT_EQ(started.size(), 1u);
    const std::vector<std::string>& argv = started[0];
    // Program, "--", title and body make four, which keeps the index size() - 3 below within the
    // vector.
    ASSERT_GE(argv.size(), 4u);
    EXPECT_EQ(argv.front(), "notify-send");
    // Title and body come after "--", so no text can pass for an option.
    EXPECT_EQ(argv[argv.size() - 3], "--");
    EXPECT_EQ(argv[argv.size() - 2], Resources::getText("GIFT_READY_TITLE"));
    EXPECT_EQ(argv.back(), Resources::getText("GIFT_READY_TEXT"));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(scheduled().empty());
    // A second poll at the same time must find nothing, as the shown reminder has left the
    // schedule.
    notes().poll();
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(LocNotificationsTest, missingNotifierIsLoggedOnceAndTheGameStillShows) {
    notifierInstalled = false;
    notes().startDesktop("");
    // Scheduling directly on the notifier allows two reminders at once, which
    // setEnergyNotification would not, as it cancels the earlier one. The cast relies on
    // startDesktop having made a DesktopNotifier.
    auto* notifier = static_cast<pf::DesktopNotifier*>(notes().service());
    testing::internal::CaptureStderr();
    notifier->schedule({NOON + 1000, "A", "a", "", ""});
    notifier->schedule({NOON + 2000, "B", "b", "", ""});
    pf::Clock::get().makeVirtual(NOON + 1500);
    notes().poll();
    pf::Clock::get().makeVirtual(NOON + 2500);
    notes().poll();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, (std::vector<std::string>{"A|a", "B|b"}));
    std::size_t lines = 0;
    // Counts occurrences of the phrase, going on one character after each find. Two failed
    // launches must leave one.
    for (std::size_t at = log.find("desktop notifier"); at != std::string::npos;
         at = log.find("desktop notifier", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u);
}

TEST_F(LocNotificationsTest, remindersAreKeptAcrossLaunches) {
    ProfileTestDir dir;
    notes().startDesktop(dir.path().string());
    notes().setEnergyNotification(EIGHT_HOURS_S);
    notes().start(nullptr);

    // The second launch comes a second later, yet the due time still counts from noon: the file
    // keeps a moment, not a remaining delay.
    pf::Clock::get().makeVirtual(NOON + 1000);
    notes().startDesktop(dir.path().string());
    ASSERT_EQ(scheduled().size(), 1u);
    EXPECT_EQ(scheduled()[0].dueMs, NOON + EIGHT_HOURS_S * 1000);
    notes().start(nullptr);

    // Started again after it came due: written down as missed, never shown late.
    pf::Clock::get().makeVirtual(NOON + (EIGHT_HOURS_S + 60) * 1000);
    // One minute past due. The constructor gets the current time and sorts the overdue reminder
    // into the missed list, so the poll after it has nothing to launch.
    pf::DesktopNotifier late((dir.path() / pf::DesktopNotifier::FILE_NAME).string(),
                             pf::Clock::get().wallMillis());
    EXPECT_TRUE(late.getScheduled().empty());
    EXPECT_EQ(late.getMissed().size(), 1u);
    late.poll(pf::Clock::get().wallMillis());
    EXPECT_TRUE(started.empty());
}

TEST_F(LocNotificationsTest, unreadableRemindersFileStartsEmpty) {
    ProfileTestDir dir;
    // JSON cut off in the middle. The notifier must start empty and still be able to write, which
    // the second one proves by reading the new reminder back.
    ProfileTestDir::write(dir.file(pf::DesktopNotifier::FILE_NAME), "{\"reminders\": [ {\"due\": ");
    pf::DesktopNotifier notifier(dir.file(pf::DesktopNotifier::FILE_NAME), NOON);
    EXPECT_TRUE(notifier.getScheduled().empty());
    notifier.schedule({NOON + 5, "t", "b", "", ""});
    pf::DesktopNotifier again(dir.file(pf::DesktopNotifier::FILE_NAME), NOON);
    EXPECT_EQ(again.getScheduled().size(), 1u);
}

TEST_F(LocNotificationsTest, withoutTheServiceNothingIsScheduled) {
    notes().start(nullptr);
    notes().setEnergyNotification(EIGHT_HOURS_S); // must not crash
    EXPECT_EQ(notes().service(), nullptr);
}

} // namespace
