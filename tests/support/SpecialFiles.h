#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// A temporary folder of things that stand where a file is expected but are not one the game should read:
// each made by the test itself, none of them a system path (the device node is the test's own, made with
// mknod, and only when the test runs as root). Removed with everything in it at the end.
class SpecialFiles {
  public:
    struct Case {
        std::string name;
        std::string path;
    };

    // `bound` is the reader's size bound: one file is a byte larger.
    explicit SpecialFiles(std::size_t bound) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvex-special-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        add("folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0; });
        add("fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; });
        add("link to /proc/self/mem", [](const std::string& p) { return ::symlink("/proc/self/mem", p.c_str()) == 0; });
        // The zero device's numbers, on a node of our own: reading it never ends.
        if (::geteuid() == 0)
            add("zero device", [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; });
        add("sparse 20 GB", [](const std::string& p) { return ::truncate(create(p).c_str(), 20LL << 30) == 0; });
        add("bound plus one", [bound](const std::string& p) { return ::truncate(create(p).c_str(), static_cast<off_t>(bound) + 1) == 0; });
        add("link to a folder", [this](const std::string& p) { return ::symlink((dir_ + "/folder").c_str(), p.c_str()) == 0; });
    }
    ~SpecialFiles() {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    SpecialFiles(const SpecialFiles&) = delete;
    SpecialFiles& operator=(const SpecialFiles&) = delete;

    const std::vector<Case>& cases() const { return cases_; }
    const std::string& dir() const { return dir_; }

  private:
    static std::string create(const std::string& p) {
        std::ofstream{p};
        return p;
    }
    template <class Make> void add(const std::string& name, Make make) {
        std::string file;
        for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        const std::string path = dir_ + "/" + file;
        if (!make(path)) throw std::runtime_error("cannot make the special file " + name);
        cases_.push_back({name, path});
    }

    std::string dir_;
    std::vector<Case> cases_;
};
