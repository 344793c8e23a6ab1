/*
 * Holds one platform notifier and drives it: starting takes ownership of it, and a repeating call
 * on the main tweens hands it the wall-clock time. While none is held, scheduling and polling do
 * nothing, so callers need not know whether the start succeeded. On the desktop, a reminder that
 * is shown comes back through a listener to the callback set by the game.
 */
#include "app/LocNotifications.h"

#include "platform/services/Clock.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/Settings.h"
#include "spikes/Resources.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace {

std::string resourcePath(const char* name) {
    // With a root of "data", "iconSmall.png" becomes "data/iconSmall.png"; with no root the bare
    // name is used.
    return Resources::getRoot().empty() ? std::string(name)
                                        : (std::filesystem::path(Resources::getRoot()) / name).string();
}

} // namespace

LocNotifications& LocNotifications::getInstance() {
    // Never destroyed, like every service of the game: the process simply ends.
    static LocNotifications* instance = new LocNotifications();
    return *instance;
}

void LocNotifications::stop() {
    pf::Tweens::main().remove(poller_);
    poller_ = 0;
    service_.reset();
}

void LocNotifications::start(std::unique_ptr<pf::LocalNotifications> notifications) {
    // A repeated start drops the earlier notifier and its poller first, so two pollers never run
    // together.
    stop();
    if (!notifications || !notifications->isSupported()) {
        std::fprintf(stderr, "notifications: not supported; the game runs without reminders\n");
        return;
    }
    try {
        service_ = std::move(notifications);
        const pf::Settings& settings = pf::Settings::get();
        const auto channelId = settings.getText(pf::Settings::CHANNEL_ID, pf::Settings::Form::ChannelId);
        const auto channelName = settings.getText(pf::Settings::CHANNEL_NAME, pf::Settings::Form::Text);
        if (channelId && channelName) service_->declareChannel(*channelId, *channelName);
        // Set before the check below, which may request authorisation, so a change that follows
        // finds the listener in place.
        service_->setAuthorizationListener(
            [this](pf::NotificationAuthorization s) { checkAuthorization(s); });
        checkAuthorization(service_->getAuthorization());
        poller_ = pf::Tweens::main().delayedCall([this] { poll(); }, POLL_SECONDS, 0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "notifications: start failed: %s\n", e.what());
        // The notifier is already held when a later step throws; dropping it returns the object to
        // its unstarted state.
        stop();
    }
}

void LocNotifications::startDesktop(const std::string& dataFolder) {
    const std::string file =
        dataFolder.empty() ? std::string()
                           : (std::filesystem::path(dataFolder) / pf::DesktopNotifier::FILE_NAME).string();
    auto notifier = std::make_unique<pf::DesktopNotifier>(file, pf::Clock::get().wallMillis());
    // The callback is looked up when a reminder is shown, so it may be set or replaced after the
    // start.
    notifier->setShownListener([this](const pf::LocalNotifications::Notification& n) {
        if (shown_) shown_(n.title, n.body);
    });
    start(std::move(notifier));
}

void LocNotifications::checkAuthorization(pf::NotificationAuthorization status) {
    // Local reminders need no registration: only an undecided player is asked.
    if (service_ && status == pf::NotificationAuthorization::NotDetermined) service_->requestAuthorization();
}

void LocNotifications::setEnergyNotification(unsigned time) {
    if (!service_ || service_->getAuthorization() != pf::NotificationAuthorization::Authorised) return;
    // Cancelling comes before the zero test, so 0 still clears the old reminder and a new time
    // replaces it.
    service_->cancelAll();
    if (time == 0) return;
    pf::LocalNotifications::Notification reminder;
    // Counted in 64-bit milliseconds: a time of 3600 is due 3,600,000 ms from now.
    reminder.dueMs = pf::Clock::get().wallMillis() + static_cast<std::int64_t>(time) * MS_PER_SECOND;
    reminder.title = Resources::getText(TITLE_KEY);
    reminder.body = Resources::getText(TEXT_KEY);
    reminder.smallIcon = resourcePath(SMALL_ICON);
    reminder.largeIcon = resourcePath(LARGE_ICON);
    service_->schedule(reminder);
}

void LocNotifications::poll() {
    if (service_) service_->poll(pf::Clock::get().wallMillis());
}
