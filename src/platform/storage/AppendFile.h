#pragma once
#include <string>

namespace pf {

// Adds text at the end of a log file the game keeps. Only a regular file is appended to (made when
// missing); a pipe, a device or a folder at the name is refused without waiting on it, so a FIFO left where
// the log belongs can never hold up the game.
class AppendFile {
  public:
    // False, with the reason in `error`, when the text was not added whole.
    static bool append(const std::string& path, const std::string& text, std::string& error);
};

} // namespace pf
