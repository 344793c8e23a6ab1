#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// A temporary folder of things that stand where a file is expected but are not one the game should read:
// each made by the test itself, none of them a system path (the device node is the test's own, made with
// mknod, and only when the test runs as root). Removed with everything in it at the end.
class NonRegularFiles {
  public:
    struct Case {
        std::string name;
        std::string path;
    };

    // `bound` is the reader's size bound: one file is a byte larger.
    explicit NonRegularFiles(std::size_t bound) : bound_(bound) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvex-nonregular-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        for (const std::string& kind : kinds()) {
            std::string file;
            for (char c : kind)
                file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
            cases_.push_back({kind, dir_ + "/" + file});
            make(kind, cases_.back().path);
        }
    }
    // The kinds, the device node only for root (who alone may make one).
    static std::vector<std::string> kinds() {
        std::vector<std::string> all = {"folder", "fifo", "link to /proc/self/mem"};
        if (::geteuid() == 0) all.push_back("zero device");
        all.insert(all.end(), {"sparse 20 GB", "bound plus one", "link to a folder"});
        return all;
    }
    // Makes one of the kinds at `path` (a folder beside it for the link to a folder).
    void make(const std::string& kind, const std::string& path) const {
        bool made = false;
        if (kind == "folder") made = ::mkdir(path.c_str(), 0700) == 0;
        if (kind == "fifo") made = ::mkfifo(path.c_str(), 0600) == 0;
        if (kind == "link to /proc/self/mem") made = ::symlink("/proc/self/mem", path.c_str()) == 0;
        // The zero device's numbers, on a node of our own: reading it never ends.
        if (kind == "zero device") made = ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
        if (kind == "sparse 20 GB") made = ::truncate(create(path).c_str(), 20LL << 30) == 0;
        if (kind == "bound plus one")
            made = ::truncate(create(path).c_str(), static_cast<off_t>(bound_) + 1) == 0;
        if (kind == "link to a folder") {
            const std::string folder = path + ".folder";
            made = ::mkdir(folder.c_str(), 0700) == 0 && ::symlink(folder.c_str(), path.c_str()) == 0;
        }
        if (!made) throw std::runtime_error("cannot make the non-regular file " + kind + " at " + path);
    }
    ~NonRegularFiles() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    NonRegularFiles(const NonRegularFiles&) = delete;
    NonRegularFiles& operator=(const NonRegularFiles&) = delete;

    const std::vector<Case>& cases() const { return cases_; }
    const std::string& dir() const { return dir_; }

  private:
    static std::string create(const std::string& p) {
        std::ofstream{p};
        return p;
    }

    std::size_t bound_;
    std::string dir_;
    std::vector<Case> cases_;
};
