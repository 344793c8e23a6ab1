#include "app/ProfileSnapshot.h"

#include "app/GlobalProfile.h"
#include "platform/services/Settings.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SQLite's online backup reads a consistent picture of the database, its write-ahead log included. The
// source is opened as the game opens it, though only read: its last connection closing then tidies the
// log files away as the game's own exit does (a read-only connection would leave them behind).
bool copyDatabase(const std::string& from, const std::string& to, std::string& error) {
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool ok = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_open(to.c_str(), &target) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        ok = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup) sqlite3_backup_finish(backup);
    }
    if (!ok) error = "cannot copy the profile '" + from + "': " + sqlite3_errmsg(target ? target : source);
    sqlite3_close(source);
    sqlite3_close(target);
    return ok;
}

} // namespace

ProfileSnapshot::ProfileSnapshot(const std::string& profile) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "brimvex-watch-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error_ = "cannot make a folder for a copy of the profile";
        return;
    }
    folder_ = name.data();
    const std::string copy = (fs::path(folder_) / GlobalProfile::FILE_NAME).string();
    if (!profile.empty() && fs::exists(profile, ec) && !copyDatabase(profile, copy, error_)) return;
    const fs::path settings = fs::path(profile).parent_path() / pf::Settings::FILE_NAME;
    if (!profile.empty() && fs::is_regular_file(settings, ec))
        fs::copy_file(settings, fs::path(folder_) / pf::Settings::FILE_NAME, ec);
    path_ = copy;
}

ProfileSnapshot::~ProfileSnapshot() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}
