#include "platform/services/DesktopPush.h"

#include "platform/services/Clock.h"
#include "platform/services/FaultPoint.h"
#include "platform/storage/GuardedFile.h"
#include "platform/storage/PrintablePath.h"
#include "platform/storage/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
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
    std::string stored, why;
    const GuardedFile::Outcome read = GuardedFile::read(file.string(), MAX_TOKEN_FILE_BYTES, stored, why);
    if (read == GuardedFile::Outcome::Refused)
        std::fprintf(stderr, "push: the device token file %s %s; a new token is made\n",
                     PrintablePath::of(file.string()).c_str(), why.c_str());
    stored = stored.substr(0, stored.find('\n'));
    if (isToken(stored)) return stored;
    const std::string token = randomToken();
    std::error_code error;
    fs::create_directories(dataFolder_, error);
    if (read != GuardedFile::Outcome::Refused && !WholeFile::write(file.string(), token + "\n", why))
        std::fprintf(stderr, "push: cannot keep the device token in %s: %s\n",
                     PrintablePath::of(file.string()).c_str(), why.c_str());
    return token;
}

std::string DesktopPush::getInboxPath() const {
    return dataFolder_.empty() ? std::string() : (fs::path(dataFolder_) / INBOX).string();
}

bool DesktopPush::deliver(const std::string& payload) {
    return !listener_ || listener_(EventKind::Received, {payload});
}

bool DesktopPush::readPayload(const std::string& path, bool followLink, std::string& payload) {
    std::string fault;
    const auto links = followLink ? GuardedFile::Links::Follow : GuardedFile::Links::Refuse;
    if (GuardedFile::read(path, MAX_PAYLOAD_BYTES, payload, fault, links) == GuardedFile::Outcome::Read)
        return true;
    std::fprintf(stderr,
                 "push: %s %s; it is not a notification payload (at most %zu bytes of a regular file)\n",
                 PrintablePath::of(path).c_str(), fault.c_str(), MAX_PAYLOAD_BYTES);
    return false;
}

void DesktopPush::poll() {
    if (!setUp_) return;
    try {
        pollFiles();
    } catch (const std::exception& e) {
        // Only memory running out can throw here; the game goes on, and the next poll tries again.
        std::fprintf(stderr, "push: the inbox could not be read: %s\n", e.what());
    }
}

void DesktopPush::pollFiles() {
    if (!pushFileDelivered_ && !pushFile_.empty()) {
        pushFileDelivered_ = true;
        std::string payload;
        // The player named this file: a link to it is followed, and it stays where it is.
        if (readPayload(pushFile_, true, payload)) deliver(payload);
    }
    // Entries come and go only through the folder itself, so an unchanged folder time means nothing new,
    // and the once-a-second check costs one stat() and no allocation. A folder changed within the last
    // couple of seconds is looked into all the same, for file systems that keep whole seconds only.
    struct stat folder {};
    if (inboxPath_.empty() || ::stat(inboxPath_.c_str(), &folder) != 0) return;
    const bool retrying = retryAtMs_ != 0 && Clock::get().millis() >= retryAtMs_;
    const bool unchanged = inboxSeen_ && folder.st_mtim.tv_sec == inboxTime_.tv_sec &&
                           folder.st_mtim.tv_nsec == inboxTime_.tv_nsec;
    if (!retrying && unchanged && std::time(nullptr) - folder.st_mtim.tv_sec > RECENT_CHANGE_SECONDS) return;
    inboxSeen_ = true;
    inboxTime_ = folder.st_mtim;
    if (retrying) retryAtMs_ = 0;
    // Gifts that could not be stored wait for their retry, or for something new in the inbox; the polls
    // of the seconds after a change do not try them again each time.
    deliverInbox(retrying || !unchanged);
}

void DesktopPush::retryLater() {
    if (retryAtMs_ != 0) return; // one retry for the whole pass
    retryAtMs_ = Clock::get().millis() + retryDelayMs_;
    retryDelayMs_ = std::min(retryDelayMs_ * 2, LAST_RETRY_MS);
}

void DesktopPush::deliverInbox(bool retrying) {
    const std::string inbox = getInboxPath();
    std::error_code error;
    if (inbox.empty() || !fs::is_directory(inbox, error)) return;
    std::vector<std::string> files;
    for (fs::directory_iterator it(inbox, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden files are ones still being written (write, then rename into place). The entry's own
        // kind counts, not its target's: a link to a folder is rejected like any other link.
        if (name.empty() || name.front() == '.' ||
            it->symlink_status(error).type() == fs::file_type::directory)
            continue;
        const std::string path = it->path().string();
        if (!handled_.count(path) && (retrying || !waiting_.count(path))) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        deliverInboxFile(file);
}

void DesktopPush::deliverInboxFile(const std::string& file) {
    // Remembered before anything else, so that a file which cannot be moved is not delivered twice.
    handled_.insert(file);
    std::string payload;
    if (!readPayload(file, false, payload)) {
        moveInto(file, REJECTED);
        return;
    }
    FaultPoint::reach(FAULT_GIFT_READ);
    if (!deliver(payload)) {
        // Not stored: the file stays for a later try, or the next start.
        handled_.erase(file);
        waiting_.insert(file);
        retryLater();
        return;
    }
    waiting_.erase(file);
    retryDelayMs_ = FIRST_RETRY_MS;
    if (moveInto(file, DONE)) FaultPoint::reach(FAULT_GIFT_MOVED);
}

bool DesktopPush::moveInto(const std::string& path, const char* folder) {
    const fs::path into = fs::path(getInboxPath()) / folder;
    std::error_code error;
    fs::create_directories(into, error);
    fs::path target = into / fs::path(path).filename();
    const auto taken = [](const fs::path& name) {
        std::error_code unknown;
        const fs::file_type type = fs::symlink_status(name, unknown).type();
        // A name that cannot even be looked at is tried; the rename then says what is wrong.
        return type != fs::file_type::not_found && type != fs::file_type::none;
    };
    for (int n = 1; taken(target); ++n) {
        target = into / (fs::path(path).filename().string() + "." + std::to_string(n));
    }
    fs::rename(path, target, error);
    if (error) {
        std::fprintf(stderr, "push: cannot move %s to %s: %s\n", PrintablePath::of(path).c_str(),
                     into.c_str(), error.message().c_str());
        return false;
    }
    handled_.erase(path);
    return true;
}

} // namespace pf
