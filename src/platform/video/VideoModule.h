#pragma once
#include "platform/video/VideoCodecs.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pf {

// Opens the video module, the loadable part of the program that holds everything on the FFmpeg libraries,
// only when a clip is made: every other launch maps none of them. The module is looked for beside the
// program (a build folder) and in ../lib/brimvex from the program's folder (an installation:
// /usr/lib/brimvex for /usr/games/brimvex), never in the current folder nor anywhere an environment
// variable names, since whatever is loaded runs as the program itself. The first place that holds the file
// is the one used; a module that does not load, lacks the entry or was built for another interface version
// is refused, never run.
class VideoModule {
  public:
    static constexpr const char* FILE_NAME = "brimvex_video.so";
    static constexpr const char* INSTALLED_FOLDER = "../lib/brimvex";
    // The start of every refusal, for the player.
    static constexpr const char* CANNOT = "this build cannot write video clips";
    // The Debian package that holds the installed module, named to the player when none is found.
    static constexpr const char* PACKAGE = "brimvex-video";

    // The places to look in, in order, from the program's own folder (which must be absolute: a relative
    // one gives none).
    static std::vector<std::filesystem::path> places(const std::filesystem::path& programFolder);
    // The codecs of the module found from the running program's folder; null with one line in `error`.
    static VideoCodecs* open(std::string& error);
    // The codecs of the module in the first of `places` that holds one. A module taken stays loaded for the
    // rest of the process: the sound device that decodes with it lives as long as the game does.
    static VideoCodecs* openFirst(const std::vector<std::filesystem::path>& places, std::string& error);

  private:
    static VideoCodecs* load(const std::filesystem::path& file, std::string& error);
};

} // namespace pf
