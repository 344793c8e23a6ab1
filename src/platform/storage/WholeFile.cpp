#include "platform/storage/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

namespace pf {

namespace {

std::string reasonOf(int code) {
    return code ? std::strerror(code) : "unknown error";
}

} // namespace

bool WholeFile::write(const std::string& path, const void* data, std::size_t size, std::string& error) {
    // The temporary name carries the process id, so two programs writing the same file never share it.
    const std::string partial = path + ".partial-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) {
        error = reasonOf(errno);
        return false;
    }
    errno = 0;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // Buffered bytes meet the disk only here: a full disk or a size limit shows at the flush.
    ok = std::fflush(f) == 0 && ok;
    int code = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (ok && std::rename(partial.c_str(), path.c_str()) != 0) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        std::remove(partial.c_str());
        error = reasonOf(code);
    }
    return ok;
}

} // namespace pf
