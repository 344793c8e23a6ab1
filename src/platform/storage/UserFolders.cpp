/*
 * Builds each folder from an environment variable or a path under HOME, then appends the program's
 * name; an unknown base stays an empty string throughout.
 */
#include "platform/storage/UserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace pf {

namespace fs = std::filesystem;

std::string UserFolders::base(const char* variable, const char* fallbackUnderHome) {
    const char* set = std::getenv(variable);
    // An empty variable is not absolute either, so it falls back like an unset one.
    if (set != nullptr && fs::path(set).is_absolute()) return set;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return (fs::path(home) / fallbackUnderHome).string();
}

UserFolders::Places UserFolders::standard(const std::string& program) {
    const auto under = [&program](const std::string& folder) {
        // Joined to an empty base, "game" would become a path relative to the working directory.
        return folder.empty() ? std::string() : (fs::path(folder) / program).string();
    };
    return Places{under(base("XDG_CONFIG_HOME", ".config")), under(base("XDG_STATE_HOME", ".local/state")),
                  under(base("XDG_DATA_HOME", ".local/share"))};
}

UserFolders::Places UserFolders::allIn(const std::string& folder) {
    return Places{folder, folder, folder};
}

} // namespace pf
