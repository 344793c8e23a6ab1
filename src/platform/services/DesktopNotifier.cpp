/*
 * Keeps the list of reminders in memory and mirrors it to a JSON file, which the constructor reads
 * back. Each change to the list rewrites the whole file through save(). The caller drives the
 * clock: poll() takes the entries that are due out of the list, saves what is left, and only then
 * passes them to show(), which starts the notifier process and calls the game's listener. With an
 * empty store path, load() and save() return at once and the list lives in memory only.
 */
#include "platform/services/DesktopNotifier.h"

#include "platform/services/ProcessLauncher.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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

bool fromJson(const nlohmann::json& j, LocalNotifications::Notification& n) {
    // The order of the tests matters: on a const json, operator[] may only be used with a key
    // known to exist. An entry without a whole-number "due" is refused; missing or non-string
    // texts merely become empty.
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
    std::ifstream in(storePath_);
    if (!in) return;
    // With exceptions turned off, malformed text gives a discarded value, which is tested first
    // below.
    const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
    if (stored.is_discarded() || !stored.is_object() || !stored.contains(KEY_REMINDERS) ||
        !stored[KEY_REMINDERS].is_array()) {
        std::fprintf(stderr, "notifications: %s is not a reminders file; starting with none\n",
                     storePath_.c_str());
        return;
    }
    for (const nlohmann::json& entry : stored[KEY_REMINDERS]) {
        Notification n;
        if (!fromJson(entry, n)) continue;
        // A reminder due exactly now counts as missed: with nowMs 5000, one due at 5000 is missed
        // and one due at 5001 stays scheduled.
        if (n.dueMs <= nowMs) {
            std::fprintf(stderr,
                         "notifications: the reminder \"%s\" came due while the game was not running\n",
                         n.title.c_str());
            missed_.push_back(n);
        } else {
            scheduled_.push_back(n);
        }
    }
    // Takes the missed entries out of the file, or the next start would report them again.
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
    // Written beside and renamed over, so a crash leaves the old list or the new one, never half of one.
    const std::string temporary = storePath_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        // Invalid UTF-8 in a title or body is replaced, where the default handler would throw.
        out << file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        if (!out) {
            std::fprintf(stderr, "notifications: cannot write %s\n", temporary.c_str());
            return;
        }
    }
    fs::rename(temporary, storePath_, error);
    if (error) std::fprintf(stderr, "notifications: cannot replace %s\n", storePath_.c_str());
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
    // Due entries move to the front and both groups keep their order, so reminders show in the
    // order they were scheduled, not by due time. At 100, dues of 90, 200, 80 become 90, 80 | 200.
    auto firstLater = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                            [&](const Notification& n) { return n.dueMs <= nowMs; });
    due.assign(scheduled_.begin(), firstLater);
    if (due.empty()) return;
    // Removed and saved before showing: the listener may then schedule or cancel without
    // disturbing the loop, which runs over its own copy.
    scheduled_.erase(scheduled_.begin(), firstLater);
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
    // The flag silences only repeats of the message; a launch is still tried for every reminder,
    // and the listener below is called whether or not it succeeds.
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
