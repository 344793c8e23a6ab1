#pragma once
#include "platform/services/Analytics.h"

#include <cstdint>
#include <string>

namespace pf {

// The desktop's analytics: every screen view, event and error is appended as one JSON object per line to
// a file in the data folder (analytics.jsonl). Nothing is sent anywhere, and a line holds only what the
// game reported, the tracker's random user id, the application's name and version and the time.
// An empty path means there is nowhere to write: the tracker is then not supported.
class JsonLinesAnalytics : public Analytics {
  public:
    static constexpr const char* FILE_NAME = "analytics.jsonl";
    // The log is bounded: a line that would take the file past this size first moves it to FILE_NAME.1
    // (and an earlier .1 to .2), so at most KEPT_ROTATIONS older files stay beside the current one.
    static constexpr std::uintmax_t ROTATE_AT_BYTES = 1024 * 1024;
    static constexpr int KEPT_ROTATIONS = 2;

    explicit JsonLinesAnalytics(std::string path);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    bool isSupported() const override { return !path_.empty(); }
    bool createTracker(const Tracker& tracker) override;
    void sendScreenView(const std::string& screenName) override;
    void sendEvent(const std::string& category, const std::string& action) override;

    const std::string& path() const { return path_; }

  private:
    void append(const std::string& hit, const std::string& first, const std::string& firstValue,
                const std::string& second, const std::string& secondValue);
    static void onTerminate();
    // Makes room for `lineBytes` more by rotating the files; false when the log cannot be kept bounded.
    bool rotateFor(std::uintmax_t lineBytes);
    void warnOnce(const char* what, const std::string& reason);

    std::string path_;
    Tracker tracker_;
    bool created_ = false;
    bool warned_ = false;
};

} // namespace pf
