#include "platform/services/JsonLinesAnalytics.h"

#include "platform/services/Clock.h"
#include "platform/storage/AppendFile.h"
#include "platform/storage/PrintablePath.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace pf {

namespace {

JsonLinesAnalytics* s_errorReporter = nullptr;
std::terminate_handler s_previousTerminate = nullptr;

} // namespace

JsonLinesAnalytics::JsonLinesAnalytics(std::string path) : path_(std::move(path)) {}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (s_errorReporter == this) {
        s_errorReporter = nullptr;
        std::set_terminate(s_previousTerminate);
    }
}

bool JsonLinesAnalytics::createTracker(const Tracker& tracker) {
    if (!isSupported()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
    tracker_ = tracker;
    created_ = true;
    // Only one tracker hooks in at a time. A second call to set_terminate would return onTerminate
    // itself as the previous handler, and it would then call itself without end.
    if (tracker.reportUncaughtErrors && s_errorReporter == nullptr) {
        s_errorReporter = this;
        s_previousTerminate = std::set_terminate(&JsonLinesAnalytics::onTerminate);
    }
    return true;
}

// An exception nobody caught is the desktop's uncaught error: it is written down before the process ends.
void JsonLinesAnalytics::onTerminate() {
    std::string what = "unknown error";
    // Terminate can also be reached with no exception in flight; the text then keeps its default.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    }
    if (s_errorReporter != nullptr) s_errorReporter->append("exception", "description", what, "fatal", "1");
    if (s_previousTerminate != nullptr) s_previousTerminate();
    // A terminate handler must not return, so the process ends here even if the previous handler
    // came back or was null.
    std::abort();
}

void JsonLinesAnalytics::sendScreenView(const std::string& screenName) {
    append("screenview", "screen", screenName, "", "");
}

void JsonLinesAnalytics::sendEvent(const std::string& category, const std::string& action) {
    append("event", "category", category, "action", action);
}

void JsonLinesAnalytics::append(const std::string& hit, const std::string& first,
                                const std::string& firstValue, const std::string& second,
                                const std::string& secondValue) {
    if (!created_) return;
    nlohmann::json line = {{"time", Clock::systemWallMillis()}, {"hit", hit},
                           {"tid", tracker_.propertyId},        {"uid", tracker_.userId},
                           {"app", tracker_.appName},           {"ver", tracker_.appVersion}};
    line[first] = firstValue;
    if (!second.empty()) line[second] = secondValue;
    // Texts that are not UTF-8 are written with replacement characters rather than lost.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
#ifdef __EMSCRIPTEN__
    // A page has no file the player could read: the lines go to the browser's console.
    std::fputs(text.c_str(), stdout);
    return;
#endif
    if (!rotateFor(text.size())) {
        warnOnce("cannot rotate", "");
        return;
    }
    std::string error;
    if (!AppendFile::append(path_, text, error)) warnOnce("cannot write", error);
}

void JsonLinesAnalytics::warnOnce(const char* what, const std::string& reason) {
    if (warned_) return;
    warned_ = true;
    std::fprintf(stderr, "analytics: %s %s%s%s\n", what, PrintablePath::of(path_).c_str(),
                 reason.empty() ? "" : ": ", reason.c_str());
}

bool JsonLinesAnalytics::rotateFor(std::uintmax_t lineBytes) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status current = fs::symlink_status(path_, error);
    // Only a regular file grows; a pipe or a device given in its place is written through.
    if (!fs::is_regular_file(current)) return true;
    const std::uintmax_t size = fs::file_size(path_, error);
    if (error || size + lineBytes <= ROTATE_AT_BYTES || size == 0) return true;
    const auto numbered = [this](int n) { return path_ + "." + std::to_string(n); };
    // Older files are renamed over only when they are regular files too: anything else stops the rotation.
    for (int n = 1; n <= KEPT_ROTATIONS; ++n) {
        const fs::file_status older = fs::symlink_status(numbered(n), error);
        if (fs::exists(older) && !fs::is_regular_file(older)) return false;
    }
    for (int n = KEPT_ROTATIONS; n > 1; --n) {
        if (!fs::exists(fs::symlink_status(numbered(n - 1), error))) continue;
        fs::rename(numbered(n - 1), numbered(n), error);
        if (error) return false;
    }
    fs::rename(path_, numbered(1), error);
    return !error;
}

} // namespace pf
