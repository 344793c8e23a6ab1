/*
 * Keeps reminders in memory with a JSON copy in the store file, and starts the desktop's notifier
 * for those whose time has come. Construction loads the file and splits its entries into overdue
 * and still scheduled; after that, each change to the scheduled list rewrites the file. No timer
 * runs here: a reminder is shown only when poll() is called, with a time on the same millisecond
 * clock as the due times.
 */
#include "platform/services/DesktopNotifier.h"

#include "platform/storage/GuardedFile.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintablePath.h"
#include "platform/storage/WholeFile.h"

#include "platform/services/ProcessLauncher.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace pf {

namespace {

constexpr const char* KEY_REMINDERS = "reminders";

nlohmann::json toJson(const LocalNotifications::Notification& n) {
    return {{"due", n.dueMs},
            {"title", n.title},
            {"body", n.body},
            {"smallIcon", n.smallIcon},
            {"largeIcon", n.largeIcon}};
}

// Only an integer "due" is required; a text that is absent or not a string becomes empty, so the
// reminder is still kept.
bool fromJson(const nlohmann::json& j, LocalNotifications::Notification& n) {
    if (!j.is_object() || !j.contains("due") || !j["due"].is_number_integer()) return false;
    n.dueMs = j["due"].get<std::int64_t>();
    auto text = [&](const char* key) {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
    };
    n.title = text("title");
    n.body = text("body");
    n.smallIcon = text("smallIcon");
    n.largeIcon = text("largeIcon");
    return true;
}

} // namespace

DesktopNotifier::DesktopNotifier(std::string storePath, std::int64_t nowMs)
    : storePath_(std::move(storePath)) {
    load(nowMs);
}

void DesktopNotifier::load(std::int64_t nowMs) {
    if (storePath_.empty()) return;
    std::string text, error;
    const GuardedFile::Outcome read = GuardedFile::read(storePath_, MAX_FILE_BYTES, text, error);
    if (read == GuardedFile::Outcome::Missing) return;
    nlohmann::json stored;
    // The order matters: a refused read is never parsed, so the reason it left in the error is the
    // one printed.
    if (read == GuardedFile::Outcome::Refused || !JsonText::parse(text, stored, error) ||
        !stored.is_object() || !stored.contains(KEY_REMINDERS) || !stored[KEY_REMINDERS].is_array()) {
        if (error.empty()) error = "holds no reminder list";
        std::fprintf(stderr, "notifications: %s %s; it is not a reminders file; starting with none\n",
                     PrintablePath::of(storePath_).c_str(), error.c_str());
        // The unusable file stays as it is until the next save() replaces it with the current
        // list.
        return;
    }
    for (const nlohmann::json& entry : stored[KEY_REMINDERS]) {
        Notification n;
        if (!fromJson(entry, n)) continue;
        // A reminder due exactly now counts as missed: with nowMs 5000, one due at 5000 is missed
        // and one at 5001 stays scheduled.
        if (n.dueMs <= nowMs) {
            std::fprintf(stderr,
                         "notifications: the reminder \"%s\" came due while the game was not running\n",
                         n.title.c_str());
            missed_.push_back(n);
        } else {
            scheduled_.push_back(n);
        }
    }
    // save() writes only the scheduled list, so this takes the missed ones out of the file and
    // they are not reported again at the next start.
    if (!missed_.empty()) save();
}

void DesktopNotifier::save() const {
    if (storePath_.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const Notification& n : scheduled_)
        list.push_back(toJson(n));
    const nlohmann::json file = {{KEY_REMINDERS, list}};
    std::error_code error;
    fs::create_directories(fs::path(storePath_).parent_path(), error);
    // Whole: a crash leaves the old list or the new one, never half of one.
    std::string why;
    // The replace handler swaps invalid UTF-8 in a title or body for a replacement character,
    // where the default handler would throw.
    if (!WholeFile::write(storePath_,
                          file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", why))
        std::fprintf(stderr, "notifications: cannot write %s: %s\n", PrintablePath::of(storePath_).c_str(),
                     why.c_str());
}

void DesktopNotifier::declareChannel(const std::string& id, const std::string& name) {
    channelId_ = id;
    channelName_ = name;
}

void DesktopNotifier::requestAuthorization() {
    // The answer comes inside this call, so the listener has to be set beforehand.
    if (authListener_) authListener_(NotificationAuthorization::Authorised);
}

void DesktopNotifier::cancelAll() {
    scheduled_.clear();
    save();
}

void DesktopNotifier::schedule(const Notification& notification) {
    scheduled_.push_back(notification);
    save();
}

void DesktopNotifier::poll(std::int64_t nowMs) {
    std::vector<Notification> due;
    // Moves due reminders to the front with both groups keeping their order: at 500, due times
    // 300, 900, 100 become 300, 100 and then 900, so 300 is shown before 100.
    auto firstLater = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                            [&](const Notification& n) { return n.dueMs <= nowMs; });
    due.assign(scheduled_.begin(), firstLater);
    if (due.empty()) return;
    scheduled_.erase(scheduled_.begin(), firstLater);
    // Saved before anything is shown, so a crash while showing cannot bring the same reminders
    // back. The loop runs over a copy, so a listener may schedule or cancel meanwhile.
    save();
    for (const Notification& n : due)
        show(n);
}

void DesktopNotifier::show(const Notification& notification) {
    std::vector<std::string> argv = {NOTIFIER};
    if (!channelName_.empty()) argv.push_back("--app-name=" + channelName_);
    std::error_code error;
    if (!notification.largeIcon.empty() && fs::is_regular_file(notification.largeIcon, error)) {
        argv.push_back("--icon=" + notification.largeIcon);
    }
    // Everything after "--" is text, whatever it begins with.
    argv.insert(argv.end(), {"--", notification.title, notification.body});
    std::string failure;
    // Each reminder tries the launch again; the flag only limits the message to the first failure.
    if (!ProcessLauncher::launch(argv, failure) && !notifierMissing_) {
        notifierMissing_ = true;
        std::fprintf(
            stderr,
            "notifications: cannot start the desktop notifier (%s); reminders show in the game only\n",
            failure.c_str());
    }
    if (shownListener_) shownListener_(notification);
}

} // namespace pf
