/*
 * Gives a test a private directory and whole-file byte access. file() builds a path without
 * creating anything there, and the destructor deletes the tree, so objects that hold files open in
 * it belong after it in declaration order.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

// A fresh directory under the system's temporary folder, removed with everything in it at the end.
class ProfileTestDir {
  public:
    ProfileTestDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brimvex-profile-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        // mkdtemp has replaced the X's in place, so pattern now holds the real name.
        path_ = pattern;
    }
    ~ProfileTestDir() {
        std::error_code error;
        // The error_code overload reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(path_, error);
    }
    ProfileTestDir(const ProfileTestDir&) = delete;
    ProfileTestDir& operator=(const ProfileTestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    static void write(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};
