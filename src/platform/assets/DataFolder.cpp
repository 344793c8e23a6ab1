#include "platform/assets/DataFolder.h"

#include <algorithm>
#include <sstream>

namespace pf {

namespace fs = std::filesystem;

namespace {

void addOnce(std::vector<fs::path>& out, const fs::path& place) {
    const fs::path normal = place.lexically_normal();
    if (std::find(out.begin(), out.end(), normal) == out.end()) out.push_back(normal);
}

} // namespace

std::vector<fs::path> DataFolder::places(const fs::path& programFolder, const Names& names,
                                         const char* xdgDataDirs) {
    std::vector<fs::path> out;
    // The program's own folder is absolute when it comes from the system; a relative one is taken from
    // where the program was started, so that the names in a message can be found again.
    const fs::path program = fs::absolute(programFolder);
    addOnce(out, program / names.besideProgram);
    addOnce(out, program / ".." / "share" / names.shared);
    const std::string dirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : DEFAULT_XDG_DATA_DIRS;
    std::istringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty() && fs::path(dir).is_absolute()) addOnce(out, fs::path(dir) / names.shared);
    return out;
}

fs::path DataFolder::find(const std::vector<fs::path>& places, const std::string& marker) {
    for (const fs::path& place : places) {
        std::error_code error;
        if (fs::is_regular_file(place / marker, error)) return place;
    }
    return {};
}

std::string DataFolder::describeMissing(const std::vector<fs::path>& places, const std::string& marker) {
    std::string line = "no game data found (" + marker + ") in ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) line += i + 1 == places.size() ? " or " : ", ";
        line += places[i].string();
    }
    return line;
}

} // namespace pf
