#pragma once
#include <string>

// Points the resources at the game's data: beside the program in a build folder (res/), under
// ../share/brimvex from the program in an installation, or in $XDG_DATA_DIRS.
class GameDataFolder {
  public:
    static constexpr const char* BESIDE_PROGRAM = "res";
    static constexpr const char* SHARED_NAME = "brimvex";

    // Sets the resources' root to the first place that holds the level configuration; false with one
    // line naming every place looked in.
    static bool locate(std::string& error);
};
