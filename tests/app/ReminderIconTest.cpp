// The wheel's reminder shows the game's icon: the pictures it names are shipped in the data folder, and
// the desktop's notifier is handed the large one.
#include "app/LocNotifications.h"

#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/Settings.h"
#include "spikes/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t NOON = 1'790'078'400'000; // 2026-09-22 12:00 UTC

TEST(ReminderIcon, dueReminderCarriesTheShippedIcon) {
    // The resource root is shared by the whole process, so it is kept here and put back at the
    // end.
    const std::string oldRoot = Resources::getRoot();
    Resources::setRoot(BRIMVEX_RES_DIR);
    pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
    pf::Clock::get().makeVirtual(NOON);
    std::vector<std::vector<std::string>> started;
    pf::ProcessLauncher::setSpawner([&](const std::vector<std::string>& argv, std::string&) {
        started.push_back(argv);
        return true;
    });
    LocNotifications& notes = LocNotifications::getInstance();
    notes.startDesktop("");
    // The delay is in seconds: 60 makes the reminder due at NOON + 60'000 milliseconds, the moment
    // the clock is moved to below.
    notes.setEnergyNotification(60);
    ASSERT_EQ(notes.service()->getScheduled().size(), 1u);
    const auto reminder = notes.service()->getScheduled()[0];
    EXPECT_TRUE(std::filesystem::is_regular_file(reminder.smallIcon)) << reminder.smallIcon;
    EXPECT_TRUE(std::filesystem::is_regular_file(reminder.largeIcon)) << reminder.largeIcon;

    pf::Clock::get().makeVirtual(NOON + 60'000);
    // Moving the virtual clock sends nothing by itself; poll is what hands the due reminder to the
    // launcher.
    notes.poll();
    ASSERT_EQ(started.size(), 1u);
    const std::string icon = "--icon=" + (std::filesystem::path(BRIMVEX_RES_DIR) / "iconLarge.png").string();
    // The icon is looked for anywhere among the arguments, so their order may change without
    // breaking the test.
    EXPECT_NE(std::find(started[0].begin(), started[0].end(), icon), started[0].end());

    notes.start(nullptr);
    // The launcher's lambda refers to the local list of started commands, so it must be gone
    // before the test returns.
    pf::ProcessLauncher::setSpawner({});
    pf::Clock::get().makeReal();
    pf::Tweens::main().purge();
    Resources::setRoot(oldRoot);
}

} // namespace
