#pragma once
#include "platform/services/LocalNotifications.h"

#include <functional>
#include <string>
#include <vector>

namespace pf {

// The platform's push notifications through a push service. Notifications arrive as payload texts.
class PushService {
  public:
    enum class EventKind { Received, Selected, Action, GroupSelected };

    struct Config {
        std::string service;       // "onesignal"
        std::string applicationId; // the push service's application identifier
        bool displayInForeground = true;
        bool shareLocation = false;
        std::string channelId;
        std::string channelName;
        std::string channelSound;
    };
    // One payload for a received, selected or acted-on notification; every payload of the group for a
    // selected group. The listener answers false when a payload could not be stored (a full disk), so a
    // platform that can should deliver it again later; true lets the payloads go.
    using NotificationListener = std::function<bool(EventKind, const std::vector<std::string>& payloads)>;
    using AuthorizationListener = std::function<void(NotificationAuthorization)>;

    virtual ~PushService() = default;
    virtual bool isSupported() const = 0;
    // False when the service cannot be set up; the game then goes on without push.
    virtual bool setUp(const Config& config) = 0;
    virtual void setNotificationListener(NotificationListener listener) = 0;
    virtual void setAuthorizationListener(AuthorizationListener listener) = 0;
    virtual NotificationAuthorization getAuthorization() const = 0;
    virtual void requestAuthorization() = 0;
    // Registers this device with the push service; the token is known afterwards.
    virtual void registerDevice() = 0;
    // The service's token for this device; empty before registration.
    virtual std::string getDeviceToken() const = 0;
    // Lets a platform without a system service of its own deliver what has arrived.
    virtual void poll() {}
};

} // namespace pf
