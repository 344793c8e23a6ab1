#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace pf {

// Finds the folder that holds a program's read-only data. A build keeps it beside the program; an
// installation keeps it under its prefix's share/ folder; a program moved elsewhere still finds an
// installation through the desktop's shared data folders ($XDG_DATA_DIRS).
class DataFolder {
  public:
    // What the freedesktop base directory rules take when $XDG_DATA_DIRS is unset or empty.
    static constexpr const char* DEFAULT_XDG_DATA_DIRS = "/usr/local/share/:/usr/share/";

    struct Names {
        std::string besideProgram; // the folder next to the program ("res")
        std::string shared;        // the folder under each share/ ("brimvex")
        std::string marker;        // a file every data folder holds
    };

    // The places to look, in order and each once: <program>/<besideProgram>,
    // <program>/../share/<shared>, then <dir>/<shared> for each absolute dir of `xdgDataDirs`
    // (null or empty gives the default list; relative entries are ignored, as the rules ask).
    static std::vector<std::filesystem::path> places(const std::filesystem::path& programFolder,
                                                     const Names& names, const char* xdgDataDirs);
    // The first place that holds the marker file, or an empty path.
    static std::filesystem::path find(const std::vector<std::filesystem::path>& places,
                                      const std::string& marker);
    // One line for the player: what was missing and every place looked in.
    static std::string describeMissing(const std::vector<std::filesystem::path>& places,
                                       const std::string& marker);
};

} // namespace pf
