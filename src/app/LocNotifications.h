#pragma once
#include "platform/display/Tweens.h"
#include "platform/services/LocalNotifications.h"

#include <functional>
#include <memory>
#include <string>

// The local reminder that the prize wheel's free spin is ready again.
class LocNotifications {
  public:
    static constexpr const char* SMALL_ICON = "iconSmall.png";
    static constexpr const char* LARGE_ICON = "iconLarge.png";
    static constexpr const char* TITLE_KEY = "GIFT_READY_TITLE";
    static constexpr const char* TEXT_KEY = "GIFT_READY_TEXT";
    static constexpr double POLL_SECONDS = 1;
    static constexpr std::int64_t MS_PER_SECOND = 1000;

    // The game's own display of a reminder that came due while it runs.
    using ShownCallback = std::function<void(const std::string& title, const std::string& body)>;

    static LocNotifications& getInstance();

    // The start: declares the channel from the settings, follows authorisation changes and checks the
    // authorisation. nullptr or a failure leaves the game without local notifications.
    void start(std::unique_ptr<pf::LocalNotifications> notifications);
    // The desktop's notifier, keeping its reminders in the data folder (in memory when it is empty).
    void startDesktop(const std::string& dataFolder);

    // When supported and authorised: cancels every scheduled reminder and, when `time` is above 0,
    // schedules the free-spin reminder `time` seconds from now. A call with 0 only cancels.
    void setEnergyNotification(unsigned time);
    void setShownCallback(ShownCallback callback) { shown_ = std::move(callback); }
    // Lets the platform deliver what has come due; runs every POLL_SECONDS on its own once started.
    void poll();

    pf::LocalNotifications* service() const { return service_.get(); }

  private:
    LocNotifications() = default;
    void checkAuthorization(pf::NotificationAuthorization status);
    void stop();

    std::unique_ptr<pf::LocalNotifications> service_;
    ShownCallback shown_;
    pf::Tweens::Id poller_ = 0;
};
