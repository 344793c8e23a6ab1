#pragma once
#include "app/LaunchOptions.h"

#include <string>

// The one binary's command line: `brimvex` plays; `brimvex shot`, `brimvex info` and `brimvex sim`
// pick the other modes. Every malformed value gives one clear line and exit status 2.
class CommandLine {
public:
    enum class Command { Play, Shot, Info, Sim };

    // −1 to go on; otherwise the exit status to end with (0 after --help, 2 after a mistake).
    int parse(int argc, char** argv);
    Command command() const { return command_; }
    const LaunchOptions& options() const { return options_; }

    // "1080x2340" → 1080, 2340; false for anything else, zero sizes included.
    static bool parseScreen(const std::string& text, int& width, int& height);

private:
    Command command_ = Command::Play;
    LaunchOptions options_;
};
