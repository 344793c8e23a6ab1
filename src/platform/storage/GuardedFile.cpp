#include "platform/storage/GuardedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace pf {

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;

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

std::string tooLarge(std::size_t maxBytes) {
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

// At most maxBytes + 1 bytes, so a file that grew past its stated size is still caught as too large. A file
// that fails part-way (/proc/self/mem does at once) is an error, not an exception.
bool readAtMost(int fd, std::size_t maxBytes, std::string& into, std::string& error) {
    into.clear();
    char buffer[READ_CHUNK];
    while (into.size() <= maxBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            return false;
        }
        if (got == 0) return true;
        into.append(buffer, static_cast<std::size_t>(got));
    }
    error = tooLarge(maxBytes);
    return false;
}

} // namespace

GuardedFile::Outcome GuardedFile::read(const std::string& path, std::size_t maxBytes, std::string& content,
                                       std::string& error, Links links) {
    content.clear();
    // Non-blocking: opening a pipe with no writer would otherwise wait for ever, and no signal handler
    // that only sets a flag can end a wait inside open().
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const Descriptor file(::open(path.c_str(), flags));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            error = "is not there";
            return Outcome::Missing;
        }
        error = errno == ELOOP && links == Links::Refuse
                    ? std::string("is a symbolic link, not a regular file")
                    : std::string("cannot be opened (") + std::strerror(errno) + ")";
        return Outcome::Refused;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        error = std::string("cannot be looked at (") + std::strerror(errno) + ")";
        return Outcome::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kindOf(info.st_mode);
        return Outcome::Refused;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        error = tooLarge(maxBytes);
        return Outcome::Refused;
    }
    // The descriptor of a regular file is turned back to blocking reads: a slow disk is not an error.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    bool ok = false;
    try {
        content.reserve(static_cast<std::size_t>(info.st_size));
        ok = readAtMost(file.get(), maxBytes, content, error);
    } catch (const std::bad_alloc&) {
        error = "cannot be read (out of memory)";
    }
    if (!ok) {
        content.clear();
        return Outcome::Refused;
    }
    return Outcome::Read;
}

} // namespace pf
