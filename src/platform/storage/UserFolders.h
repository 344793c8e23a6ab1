#pragma once
#include <string>

namespace pf {

// Where a program keeps the player's files, by the freedesktop base directory rules: what the player may
// edit in $XDG_CONFIG_HOME (~/.config), what the program notes for itself and may lose without harm in
// $XDG_STATE_HOME (~/.local/state), and what the player would miss in $XDG_DATA_HOME (~/.local/share),
// each in a folder of the program's name. A folder is empty when it cannot be known (no HOME).
class UserFolders {
  public:
    struct Places {
        std::string config;
        std::string state;
        std::string data;
    };

    // The standard places for `program`, from the environment.
    static Places standard(const std::string& program);
    // One folder for everything: a profile named on the command line keeps its files beside it.
    static Places allIn(const std::string& folder);

  private:
    // $variable when it is an absolute path (the rules ignore a relative one), else $HOME/fallback.
    static std::string base(const char* variable, const char* fallbackUnderHome);
};

} // namespace pf
