/*
 * Records analytics calls in a Log that belongs to the test, so they can still be read after the
 * tracker object is gone. The Log is held by reference and must outlive the object. Hits are
 * recorded even if no tracker was created, and createTracker succeeds even with support switched
 * off.
 */
#pragma once
#include "platform/services/Analytics.h"

#include <string>
#include <utility>
#include <vector>

// An analytics tracker that keeps what it was sent.
class FakeAnalytics : public pf::Analytics {
  public:
    struct Log {
        bool created = false;
        Tracker tracker;
        std::vector<std::string> views;
        std::vector<std::pair<std::string, std::string>> events;
    };

    explicit FakeAnalytics(Log& log, bool supported = true) : log_(log), supported_(supported) {}
    bool isSupported() const override { return supported_; }
    bool createTracker(const Tracker& tracker) override {
        log_.created = true;
        log_.tracker = tracker;
        return true;
    }
    void sendScreenView(const std::string& name) override { log_.views.push_back(name); }
    void sendEvent(const std::string& category, const std::string& action) override {
        log_.events.emplace_back(category, action);
    }

  private:
    Log& log_;
    bool supported_;
};
