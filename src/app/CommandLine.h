#pragma once
#include "app/LaunchOptions.h"

#include <optional>
#include <string>

// The one binary's command line: `brimvex` plays; `brimvex shot`, `brimvex info`, `brimvex sim` and
// `brimvex replay`
// pick the other modes. Every malformed value gives one clear line and exit status 2.
class CommandLine {
  public:
    enum class Command { Play, Shot, Info, Sim, Replay };

    // −1 to go on; otherwise the exit status to end with (0 after --help, 2 after a mistake).
    int parse(int argc, char** argv);
    Command command() const { return command_; }
    const LaunchOptions& options() const { return options_; }

    // "1080x2340" → 1080, 2340; false for anything else, zero sizes included.
    static bool parseScreen(const std::string& text, int& width, int& height);
    // Decimal digits only, of a value from 0 to most; false for anything else (a sign, "1e3", overflow).
    static bool parseWhole(const std::string& text, unsigned long long most, unsigned long long& value);

  private:
    // The values as given, before they are checked against their ranges.
    struct Texts {
        std::string screen, yearClass, seed, frames, level, maxTime;
        std::optional<std::string> lang, profile;
    };
    // Check the values against their ranges and store them; −1 when all hold, else the exit status.
    int checkDevice(const Texts& texts);
    int checkValues(const Texts& texts);
    int checkReplay(bool levelGiven) const;

    Command command_ = Command::Play;
    LaunchOptions options_;
};
