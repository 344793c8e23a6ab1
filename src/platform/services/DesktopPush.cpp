#include "platform/services/DesktopPush.h"

#include "platform/services/FaultPoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <fstream>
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

bool DesktopPush::deliver(const std::string& payload) {
    return !listener_ || listener_(EventKind::Received, {payload});
}

namespace {

// Closes a descriptor when the reader leaves, whatever way it leaves.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads at most limit + 1 bytes, so a file that grew past its stated size is still caught as too large.
// Nothing here throws: a file that fails part-way (/proc's files do) is an error, not an exception.
const char* readAtMost(int fd, std::size_t limit, std::string& into) {
    into.clear();
    char buffer[4096];
    while (into.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return "cannot be read";
        if (got == 0) return nullptr;
        into.append(buffer, static_cast<std::size_t>(got));
    }
    return "is too large";
}

} // namespace

bool DesktopPush::readPayload(const std::string& path, bool followLink, std::string& payload) {
    // Non-blocking, so a pipe dropped in the inbox cannot hold the game up at the open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    const Descriptor file(::open(path.c_str(), flags));
    struct stat info {};
    const char* fault = nullptr;
    if (file.get() < 0)
        fault = errno == ELOOP ? "is a symbolic link" : "cannot be opened";
    else if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        fault = "is not a regular file";
    else if (static_cast<std::uintmax_t>(info.st_size) > MAX_PAYLOAD_BYTES)
        fault = "is too large";
    else
        fault = readAtMost(file.get(), MAX_PAYLOAD_BYTES, payload);
    if (fault == nullptr) return true;
    payload.clear();
    std::fprintf(stderr, "push: %s %s; it is not a notification payload (at most %zu bytes of a regular file)\n",
                 printable(path).c_str(), fault, MAX_PAYLOAD_BYTES);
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
        // Hidden files are ones still being written (write, then rename into place). The entry's own
        // kind counts, not its target's: a link to a folder is rejected like any other link.
        if (name.empty() || name.front() == '.' || it->symlink_status(error).type() == fs::file_type::directory)
            continue;
        if (!handled_.count(it->path().string())) files.push_back(it->path().string());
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
        // Not stored: the file stays for the next look into the inbox, or the next start.
        handled_.erase(file);
        return;
    }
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
        std::fprintf(stderr, "push: cannot move %s to %s: %s\n", printable(path).c_str(), into.c_str(),
                     error.message().c_str());
        return false;
    }
    handled_.erase(path);
    return true;
}

} // namespace pf
