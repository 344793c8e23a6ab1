#pragma once
#include "platform/services/LocalNotifications.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace pf {

// The desktop's local notifications. Scheduled reminders are kept in a small file in the data folder;
// one that comes due while the game runs is shown through the desktop's notifier (notify-send, started
// with an argument vector) and handed to the game so it can show it too. A reminder that came due while
// the game was not running is written to the log at the next start and dropped.
class DesktopNotifier : public LocalNotifications {
  public:
    static constexpr const char* FILE_NAME = "reminders.json";
    static constexpr const char* NOTIFIER = "notify-send";
    // A few reminders of a few hundred bytes each: a file far larger is not one the game wrote.
    static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;
    using ShownListener = std::function<void(const Notification&)>;

    // `storePath` is the reminders file; empty keeps them in memory. `nowMs` is the wall clock at start.
    DesktopNotifier(std::string storePath, std::int64_t nowMs);

    // A page cannot start the desktop's notifier: no reminders in a browser.
#ifdef __EMSCRIPTEN__
    bool isSupported() const override {
        return false;
    }
#else
    bool isSupported() const override {
        return true;
    }
#endif
    void declareChannel(const std::string& id, const std::string& name) override;
    NotificationAuthorization getAuthorization() const override {
        return NotificationAuthorization::Authorised;
    }
    void requestAuthorization() override;
    void setAuthorizationListener(AuthorizationListener listener) override {
        authListener_ = std::move(listener);
    }
    void cancelAll() override;
    void schedule(const Notification& notification) override;
    std::vector<Notification> getScheduled() const override {
        return scheduled_;
    }
    void poll(std::int64_t nowMs) override;

    // The game's own display of a reminder that came due.
    void setShownListener(ShownListener listener) {
        shownListener_ = std::move(listener);
    }
    // Reminders found overdue at the start.
    const std::vector<Notification>& getMissed() const {
        return missed_;
    }
    const std::string& getChannelName() const {
        return channelName_;
    }

  private:
    void load(std::int64_t nowMs);
    void save() const;
    void show(const Notification& notification);

    std::string storePath_;
    std::vector<Notification> scheduled_;
    std::vector<Notification> missed_;
    std::string channelId_;
    std::string channelName_;
    AuthorizationListener authListener_;
    ShownListener shownListener_;
    bool notifierMissing_ = false;
};

} // namespace pf
