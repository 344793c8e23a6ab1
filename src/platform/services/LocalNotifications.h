#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pf {

// Whether the player lets the game notify, as the platform reports it.
enum class NotificationAuthorization { Authorised, NotDetermined, Denied };

// The platform's local notifications: reminders the game schedules for later, on one channel.
class LocalNotifications {
  public:
    struct Notification {
        std::int64_t dueMs = 0; // wall clock, ms since 1970-01-01 UTC
        std::string title;
        std::string body;
        std::string smallIcon;
        std::string largeIcon;
    };
    using AuthorizationListener = std::function<void(NotificationAuthorization)>;

    virtual ~LocalNotifications() = default;
    virtual bool isSupported() const = 0;
    virtual void declareChannel(const std::string& id, const std::string& name) = 0;
    virtual NotificationAuthorization getAuthorization() const = 0;
    // Asks the player; the answer comes through the authorisation listener.
    virtual void requestAuthorization() = 0;
    virtual void setAuthorizationListener(AuthorizationListener listener) = 0;
    virtual void cancelAll() = 0;
    virtual void schedule(const Notification& notification) = 0;
    virtual std::vector<Notification> getScheduled() const = 0;
    // Lets a platform that has no system service of its own deliver what has come due.
    virtual void poll(std::int64_t /*nowMs*/) {}
};

} // namespace pf
