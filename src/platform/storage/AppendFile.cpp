#include "platform/storage/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pf {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;

} // namespace

bool AppendFile::append(const std::string& path, const std::string& text, std::string& error) {
    // Non-blocking: opening a FIFO for writing would otherwise wait for a reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                          NEW_FILE_MODE);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!ok) error = "it is not a regular file";
    const char* at = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        const ssize_t put = ::write(fd, at, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            error = put < 0 ? std::strerror(errno) : "nothing was written";
            ok = false;
            break;
        }
        at += put;
        left -= static_cast<std::size_t>(put);
    }
    ::close(fd);
    return ok;
}

} // namespace pf
