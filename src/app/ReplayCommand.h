#pragma once
#include <string>

struct LaunchOptions;
struct ReplayRecord;

// The `brimvex replay` command: checks a recorded round headless, exports a kept one, or shows one.
class ReplayCommand {
  public:
    static constexpr int EXIT_MISMATCH = 1;
    static constexpr int EXIT_REFUSED = 1;

    static int run(const LaunchOptions& options);

    // Plays `record` headless as fast as it goes and prints one JSON line comparing the outcome with the
    // recorded one; 0 when they match, 1 when not (or when the round cannot be played here).
    static int check(const ReplayRecord& record, const char* name);
    // Opens the game and plays `record` back in it at the game's speed (Space pauses, the arrows step,
    // Escape leaves with status 0); the game runs on `profileCopy`, a copy of the player's profile. Headless,
    // the program ends with the round.
    static int watch(const ReplayRecord& record, const char* name, LaunchOptions options,
                     const std::string& profileCopy);
    // `brimvex shot --replay FILE`: reads the file into the options' round to watch at launch; 0, or the
    // exit status after one line naming what is wrong with it.
    static int prepareShot(LaunchOptions& options);
};
