/*
 * Swaps the running process for a new run of the same program, in an order that removes nothing
 * before a copy exists. The command line stored by setArguments must be there first, since run
 * refuses without it. Until the copy is kept, a failure returns Untouched; after the profile's
 * files are removed, the only way back is Stopped.
 */
#include "app/ProgressReset.h"

#include "app/GlobalProfile.h"
#include "app/Startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {
std::vector<std::string>& arguments() {
    static std::vector<std::string> kept;
    return kept;
}
// The running program itself, whatever folder or link it was started through.
constexpr const char* SELF = "/proc/self/exe";
} // namespace

void ProgressReset::setArguments(int argc, char** argv) {
    arguments().assign(argv, argv + argc);
}

std::string ProgressReset::copyNameFor(const std::string& profilePath, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return profilePath + ".before-reset-" + stamp;
}

void ProgressReset::removeProfileFiles(const std::string& profilePath) {
    std::error_code error;
    // SQLite's write-ahead log and shared-memory files belong to the database and go with it.
    // symlink_status looks at the name itself, so a link is not followed and stays; a missing file
    // is passed over.
    for (const std::string& file : {profilePath, profilePath + "-wal", profilePath + "-shm"})
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)))
            std::filesystem::remove(file, error);
}

ProgressReset::Failure ProgressReset::run(std::string& why) {
    if (arguments().empty()) {
        why = "the program's command line is not known";
        return Failure::Untouched;
    }
    GlobalProfile& profile = GlobalProfile::getInstance();
    const std::string path = profile.store().isPersistent() ? profile.store().path() : std::string();
    if (path.empty()) {
        why = "the progress is not kept in a file";
        return Failure::Untouched;
    }
    const std::string copy = copyNameFor(path, std::time(nullptr));
    if (!profile.keepCopy(copy, why)) {
        why = "cannot keep a copy in " + copy + ": " + why;
        return Failure::Untouched;
    }
    std::fprintf(stderr, "brimvex: the progress so far is kept in %s\n", copy.c_str());
    Startup::closeAtExit();
    removeProfileFiles(path);
    std::vector<char*> argv;
    for (std::string& a : arguments())
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // execv discards unwritten stdio buffers, so they are flushed first.
    std::fflush(nullptr);
    ::execv(SELF, argv.data());
    // A successful execv does not return: this is reached only on failure.
    why = std::string("cannot start again: ") + std::strerror(errno);
    return Failure::Stopped;
}
