#pragma once
#include <ctime>
#include <string>

// The desktop's "Reset progress": the profile is kept aside as a dated copy, its files go, and the program
// starts again as it was started, on a fresh profile. Starting again, rather than clearing a running game,
// leaves no coin count, unlock or achievement of the old progress in memory.
class ProgressReset {
  public:
    // The command line to start again with; main() gives it once.
    static void setArguments(int argc, char** argv);
    enum class Failure {
        Untouched, // nothing changed: the game goes on with its progress
        Stopped,   // the progress is in its copy but the program could not start again: it must end
    };
    // Returns only when it failed, with the reason.
    static Failure run(std::string& why);
    // "<profile>.before-reset-YYYYMMDD-HHMMSS", local time.
    static std::string copyNameFor(const std::string& profilePath, std::time_t when);

  private:
    static void removeProfileFiles(const std::string& profilePath);
};
