#pragma once
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs of the test's own mounted over a folder the test made, unmounted when dropped (also when the
// test fails half-way). It gives a real full disk and a real read-only folder, which root cannot get from
// permissions alone. Mounting needs root: a test asks canMount() first and, as root, fails when the mount
// is refused instead of skipping, so a run as root always has these rows.
class TestTmpfs {
  public:
    TestTmpfs(const std::string& folder, std::size_t bytes) : folder_(folder) {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("brimvex-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = "mounting a tmpfs on " + folder_ + " was refused: " + std::strerror(errno);
    }
    ~TestTmpfs() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TestTmpfs(const TestTmpfs&) = delete;
    TestTmpfs& operator=(const TestTmpfs&) = delete;

    static bool canMount() { return ::geteuid() == 0; }
    static constexpr const char* NOT_ROOT = "not root: no tmpfs of the test's own can be mounted here";

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Takes every byte left with a file of that name, so the next write of anything meets a full disk.
    bool fill(const std::string& name) {
        const int fd = ::open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return fail("the filler cannot be made");
        const std::string block(4096, 'f');
        int written = 0;
        while ((written = static_cast<int>(::write(fd, block.data(), block.size()))) > 0) {
        }
        const int error = errno;
        ::close(fd);
        if (written < 0 && error != ENOSPC) return fail("the filler stopped short", error);
        return true;
    }

    // Mounts the same file system again read-only: what is in it stays, nothing can be written.
    bool makeReadOnly() {
        if (::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                    nullptr) != 0)
            return fail("remounting read-only was refused");
        return true;
    }

  private:
    bool fail(const std::string& what, int error = errno) {
        why_ = folder_ + ": " + what + ": " + std::strerror(error);
        return false;
    }

    std::string folder_;
    std::string why_;
    bool mounted_ = false;
};
