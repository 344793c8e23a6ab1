#include "platform/storage/FileMove.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace pf {

namespace fs = std::filesystem;

FileMove::Outcome FileMove::intoFolder(const std::string& file, const std::string& folder, std::string& why) {
    std::error_code error;
    const fs::file_status source = fs::symlink_status(file, error);
    if (!fs::exists(source)) return Outcome::NothingToMove;
    // A folder, a pipe or a device of that name is not a file of ours to carry about.
    if (!fs::is_regular_file(source) && !fs::is_symlink(source)) {
        why = file + " is not a regular file";
        return Outcome::Kept;
    }
    const fs::path target = fs::path(folder) / fs::path(file).filename();
    if (fs::exists(fs::symlink_status(target, error))) {
        why = target.string() + " is there already";
        return Outcome::Kept;
    }
    fs::create_directories(folder, error);
    if (error) {
        why = "cannot make " + folder + ": " + error.message();
        return Outcome::Failed;
    }
    // link() then unlink() rather than rename(): a file that appeared under the target's name meanwhile
    // makes it fail instead of being replaced.
    if (::link(file.c_str(), target.c_str()) == 0) {
        ::unlink(file.c_str());
        return Outcome::Moved;
    }
    const int code = errno;
    if (code != EXDEV && code != EPERM && code != ENOTSUP) {
        why = "cannot move " + file + " to " + folder + ": " + std::strerror(code);
        return Outcome::Failed;
    }
    return copyThenRemove(file, target.string(), why) ? Outcome::Moved : Outcome::Failed;
}

bool FileMove::copyThenRemove(const std::string& from, const std::string& to, std::string& why) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(from, error))) {
        fs::copy_symlink(from, to, error);
    } else {
        // The copy is made under another name and linked into place whole, so a cut copy never has the name.
        const std::string partial = to + ".partial-" + std::to_string(::getpid());
        fs::copy_file(from, partial, fs::copy_options::none, error);
        if (!error && ::link(partial.c_str(), to.c_str()) != 0)
            error = std::error_code(errno, std::generic_category());
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    if (error) {
        why = "cannot move " + from + " to " + to + ": " + error.message();
        return false;
    }
    fs::remove(from, error);
    return true;
}

} // namespace pf
