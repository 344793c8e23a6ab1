#pragma once
#include <string>

namespace pf {

// The platform's analytics tracker: screen views and events under one tracker, created once.
class Analytics {
  public:
    struct Tracker {
        std::string propertyId;
        std::string userId;
        std::string appName;
        std::string appVersion;
        bool reportUncaughtErrors = true;
    };

    virtual ~Analytics() = default;
    virtual bool isSupported() const = 0;
    // False when the tracker cannot be made; later calls then do nothing.
    virtual bool createTracker(const Tracker& tracker) = 0;
    virtual void sendScreenView(const std::string& screenName) = 0;
    virtual void sendEvent(const std::string& category, const std::string& action) = 0;
};

} // namespace pf
