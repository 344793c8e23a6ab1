#pragma once
#include "platform/services/Analytics.h"

#include <exception>
#include <memory>
#include <string>

// Screen views, events and errors for the analytics service, under a random user id made once and kept
// in the profile. When the platform offers no analytics, or the start failed, every call does nothing.
class GA {
  public:
    static constexpr const char* SCREEN_MAIN = "main";
    static constexpr const char* CATEGORY_ERROR = "error";

    // The start: the user id from the profile (made and stored when there is none), then the tracker.
    explicit GA(std::unique_ptr<pf::Analytics> analytics);
    ~GA();
    GA(const GA&) = delete;
    GA& operator=(const GA&) = delete;

    // The desktop's tracker, writing analytics.jsonl in `dataFolder` (none when the folder is empty).
    static std::unique_ptr<GA> createDesktop(const std::string& dataFolder);
    // The tracker made last and still alive, for the parts that report; nullptr before the start.
    static GA* current() { return current_; }

    void trackView(const std::string& name);
    void trackEvent(const std::string& category, const std::string& action);
    void trackEvent(const std::string& category, long long action) {
        trackEvent(category, std::to_string(action));
    }
    // An event in the "error" category with the stack trace as its action.
    void trackException(const std::string& stackTrace);
    void trackException(const std::exception& e) { trackException(std::string(e.what())); }

    const std::string& getUserId() const { return userId_; }
    bool isTracking() const { return tracking_; }

  private:
    std::unique_ptr<pf::Analytics> analytics_;
    std::string userId_;
    bool tracking_ = false;

    static inline GA* current_ = nullptr;
};
