#include "platform/storage/AppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pf {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666;

// The files of /proc and /sys look regular but are the kernel's (/proc/self/mem is the process's own
// memory): a log line is never written into one.
bool isKernelFile(int fd) {
#ifdef __linux__
    struct statfs where {};
    if (::fstatfs(fd, &where) != 0) return true;
    return where.f_type == PROC_SUPER_MAGIC || where.f_type == SYSFS_MAGIC;
#else
    (void)fd;
    return false;
#endif
}

} // namespace

bool AppendFile::append(const std::string& path, const std::string& text, std::string& error) {
    // Non-blocking: opening a FIFO for writing would otherwise wait for a reader.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                          NEW_FILE_MODE);
    if (fd < 0) {
        // ENXIO: a pipe that nobody reads.
        error = errno == ENXIO ? "it is not a regular file" : std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !isKernelFile(fd);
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
