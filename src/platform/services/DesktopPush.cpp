#include "platform/services/DesktopPush.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace pf {

namespace {

constexpr const char* HEX = "0123456789abcdef";
constexpr int HEX_BASE = 16;
constexpr std::time_t RECENT_CHANGE_SECONDS = 2;

bool isToken(const std::string& s) {
    return s.size() == DesktopPush::TOKEN_LENGTH && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string randomToken() {
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, HEX_BASE - 1);
    std::string token;
    for (std::size_t i = 0; i < DesktopPush::TOKEN_LENGTH; ++i)
        token.push_back(HEX[digit(entropy)]);
    return token;
}

// A file name from the inbox, fit for the terminal: control characters could move its cursor.
std::string printable(const std::string& name) {
    std::string shown = name;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '?';
    }
    return shown;
}

} // namespace

DesktopPush::DesktopPush(std::string dataFolder, std::string pushFile)
    : dataFolder_(std::move(dataFolder)), pushFile_(std::move(pushFile)), inboxPath_(getInboxPath()) {}

bool DesktopPush::setUp(const Config& config) {
    // The desktop has no push service to talk to: only the parts it uses locally must be there.
    setUp_ = !config.service.empty();
    return setUp_;
}

void DesktopPush::requestAuthorization() {
    if (authListener_) authListener_(NotificationAuthorization::Authorised);
}

void DesktopPush::registerDevice() {
    if (!setUp_) return;
    if (token_.empty()) token_ = loadOrMakeToken();
    registered_ = true;
}

std::string DesktopPush::loadOrMakeToken() const {
    if (dataFolder_.empty()) return randomToken();
    const fs::path file = fs::path(dataFolder_) / TOKEN_FILE;
    std::string stored;
    if (std::ifstream in(file); in) std::getline(in, stored);
    if (isToken(stored)) return stored;
    const std::string token = randomToken();
    std::error_code error;
    fs::create_directories(dataFolder_, error);
    std::ofstream out(file, std::ios::trunc);
    out << token << '\n';
    if (!out) std::fprintf(stderr, "push: cannot keep the device token in %s\n", file.c_str());
    return token;
}

std::string DesktopPush::getInboxPath() const {
    return dataFolder_.empty() ? std::string() : (fs::path(dataFolder_) / INBOX).string();
}

void DesktopPush::deliver(const std::string& payload) {
    if (listener_) listener_(EventKind::Received, {payload});
}

bool DesktopPush::readPayload(const std::string& path, std::string& payload) const {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > MAX_PAYLOAD_BYTES) {
        std::fprintf(stderr, "push: %s is not a notification payload (unreadable or over %zu bytes)\n",
                     printable(path).c_str(), MAX_PAYLOAD_BYTES);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    payload.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void DesktopPush::poll() {
    if (!setUp_) return;
    if (!pushFileDelivered_ && !pushFile_.empty()) {
        pushFileDelivered_ = true;
        std::string payload;
        if (readPayload(pushFile_, payload)) deliver(payload);
    }
    // Entries come and go only through the folder itself, so an unchanged folder time means nothing new,
    // and the once-a-second check costs one stat() and no allocation. A folder changed within the last
    // couple of seconds is looked into all the same, for file systems that keep whole seconds only.
    struct stat folder {};
    if (inboxPath_.empty() || ::stat(inboxPath_.c_str(), &folder) != 0) return;
    const bool unchanged = inboxSeen_ && folder.st_mtim.tv_sec == inboxTime_.tv_sec &&
                           folder.st_mtim.tv_nsec == inboxTime_.tv_nsec;
    if (unchanged && std::time(nullptr) - folder.st_mtim.tv_sec > RECENT_CHANGE_SECONDS) return;
    inboxSeen_ = true;
    inboxTime_ = folder.st_mtim;
    deliverInbox();
}

void DesktopPush::deliverInbox() {
    const std::string inbox = getInboxPath();
    std::error_code error;
    if (inbox.empty() || !fs::is_directory(inbox, error)) return;
    std::vector<std::string> files;
    for (fs::directory_iterator it(inbox, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden files are ones still being written (write, then rename into place).
        if (name.empty() || name.front() == '.' || !it->is_regular_file(error)) continue;
        if (!handled_.count(it->path().string())) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        handled_.insert(file);
        std::string payload;
        const bool readable = readPayload(file, payload);
        moveToDone(file);
        if (readable) deliver(payload);
    }
}

void DesktopPush::moveToDone(const std::string& path) {
    const fs::path done = fs::path(getInboxPath()) / DONE;
    std::error_code error;
    fs::create_directories(done, error);
    fs::path target = done / fs::path(path).filename();
    for (int n = 1; fs::exists(target, error); ++n) {
        target = done / (fs::path(path).filename().string() + "." + std::to_string(n));
    }
    fs::rename(path, target, error);
    if (error)
        std::fprintf(stderr, "push: cannot move %s to %s: %s\n", printable(path).c_str(), done.c_str(),
                     error.message().c_str());
    else
        handled_.erase(path);
}

} // namespace pf
