#include "platform/storage/WholeFileWriter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace pf {

namespace {

constexpr const char* PARTIAL_MARK = ".partial-";
// Linux's own bound on links followed in one lookup.
constexpr int MAX_LINKS = 40;
constexpr mode_t NEW_FILE_MODE = 0666;
constexpr std::size_t COPY_CHUNK = 64 * 1024;

std::string reasonOf(int code) {
    return code ? std::strerror(code) : "unknown error";
}

// The name a link leads to, one link after another, as the kernel would follow them. Stops at the first
// name that is not a link (or is not there: a dangling link is written at its target).
std::string followLinks(const std::string& path) {
    fs::path at = path;
    for (int hop = 0; hop < MAX_LINKS; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) break;
        const fs::path next = fs::read_symlink(at, error);
        if (error) break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at.string();
}

// The descriptor a name stands for when it names one of this process's own (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1), found before following the kernel's link on to the file behind it; -1 otherwise.
int ownDescriptorOf(const std::string& path) {
    fs::path at = path;
    for (int hop = 0; hop <= MAX_LINKS; ++hop) {
        const std::string name = at.lexically_normal().string();
        for (const std::string prefix : {"/proc/self/fd/", "/dev/fd/"}) {
            const std::string digits =
                name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : std::string();
            if (!digits.empty() && digits.size() < 10 &&
                digits.find_first_not_of("0123456789") == std::string::npos)
                return std::stoi(digits);
        }
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error))) break;
        const fs::path next = fs::read_symlink(at, error);
        if (error) break;
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return -1;
}

bool processRuns(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The rename is on the disk only once the folder is: best effort, a folder that cannot be synced loses
// nothing that was there before.
void syncFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

WholeFileWriter::WholeFileWriter(std::string path) : path_(std::move(path)) {}

WholeFileWriter::~WholeFileWriter() {
    abandon();
}

bool WholeFileWriter::open(std::string& error) {
    abandon();
    failure_ = 0;
    // Written where the descriptor stands, at its own offset and in its own mode: `--layout /dev/stdout`
    // appended to a log by the shell appends, and never replaces the log.
    if (const int own = ownDescriptorOf(path_); own >= 0) {
        target_ = path_;
        fd_ = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        if (fd_ < 0) error = reasonOf(errno);
        return fd_ >= 0;
    }
    struct stat info {};
    // stat() follows every link, the kernel's own /proc/self/fd ones too, so it sees what a write would
    // reach: /dev/stdout is a pipe, a terminal or a file, never the link itself.
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        error = reasonOf(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(info.st_mode)) return openThrough(error);
    target_ = followLinks(path_);
    // A regular file reached by a name that no lookup of ours can rename at (a /proc link to a deleted
    // file) is written through like a device.
    struct stat resolved {};
    if (exists && (::stat(target_.c_str(), &resolved) != 0 || resolved.st_ino != info.st_ino ||
                   resolved.st_dev != info.st_dev))
        return openThrough(error);
    return openPartial(error);
}

bool WholeFileWriter::openThrough(std::string& error) {
    target_ = path_;
    // Non-blocking for the open only: a pipe nobody reads is refused (ENXIO) instead of waited on.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        error = errno == ENXIO ? std::string("nothing reads from it") : reasonOf(errno);
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool WholeFileWriter::openPartial(std::string& error) {
    removeStalePartials(target_);
    // The temporary name carries the process id, so two programs writing the same file never share it.
    partial_ = target_ + PARTIAL_MARK + std::to_string(::getpid());
    ::unlink(partial_.c_str());
    fd_ = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NEW_FILE_MODE);
    if (fd_ < 0) {
        error = reasonOf(errno);
        partial_.clear();
        return false;
    }
    return true;
}

bool WholeFileWriter::write(const void* data, std::size_t size) {
    if (fd_ < 0 || failure_) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd_, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failure_ = put < 0 ? errno : ENOSPC;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool WholeFileWriter::commit(std::string& error) {
    if (fd_ < 0) {
        error = reasonOf(failure_ ? failure_ : EBADF);
        return false;
    }
    // A full disk may show only when the bytes meet it, at the sync; a pipe or a terminal cannot be synced.
    if (!failure_ && !partial_.empty() && ::fsync(fd_) != 0) failure_ = errno;
    if (::close(fd_) != 0 && !failure_) failure_ = errno;
    fd_ = -1;
    if (!failure_ && !partial_.empty() && std::rename(partial_.c_str(), target_.c_str()) != 0)
        failure_ = errno;
    if (failure_) {
        error = reasonOf(failure_);
        abandon();
        return false;
    }
    if (!partial_.empty()) syncFolderOf(target_);
    partial_.clear();
    return true;
}

void WholeFileWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!partial_.empty()) ::unlink(partial_.c_str());
    partial_.clear();
}

bool WholeFileWriter::place(const std::string& finished, const std::string& path, std::string& error) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    bool placed = false;
    if (!exists || S_ISREG(info.st_mode)) {
        const std::string target = followLinks(path);
        const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!synced) {
            error = reasonOf(errno);
            ::unlink(finished.c_str());
            return false;
        }
        placed = std::rename(finished.c_str(), target.c_str()) == 0;
        if (placed) {
            syncFolderOf(target);
            return true;
        }
        if (errno != EXDEV) {
            error = reasonOf(errno);
            ::unlink(finished.c_str());
            return false;
        }
    }
    WholeFileWriter writer(path);
    const bool copied = writer.open(error) && writer.copyFrom(finished, error) && writer.commit(error);
    ::unlink(finished.c_str());
    return copied;
}

bool WholeFileWriter::copyFrom(const std::string& finished, std::string& error) {
    const int fd = ::open(finished.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reasonOf(errno);
        return false;
    }
    char buffer[COPY_CHUNK];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0 && !write(buffer, static_cast<std::size_t>(got))) break;
    }
    const int readError = got < 0 ? errno : 0;
    ::close(fd);
    if (readError) {
        error = reasonOf(readError);
        return false;
    }
    return true;
}

void WholeFileWriter::removeStalePartials(const std::string& path) {
    const fs::path target(path);
    const std::string prefix = target.filename().string() + PARTIAL_MARK;
    std::error_code error;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        std::error_code kind;
        // Only a file of ours: a link or a folder of that name is somebody else's.
        if (!fs::is_regular_file(it->symlink_status(kind))) continue;
        if (!processRuns(std::stol(digits))) ::unlink(it->path().c_str());
    }
}

} // namespace pf
