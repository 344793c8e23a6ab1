#pragma once
#include "platform/sdl/RendererPicker.h"
#include "replay/ReplayRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Everything the command line can say about one launch.
struct LaunchOptions {
    int screenWidth = 0; // the phone screen to emulate; 0 = a 3:4 window (or 768×1024 headless)
    int screenHeight = 0;
    bool fullscreen = false;
    bool headless = false;
    pf::RendererChoice renderer = pf::RendererChoice::Auto;
    std::string lang; // empty: the system's language
    std::optional<int> yearClass;
    std::string ads = "demo"; // "demo" shows the built-in video break, "none" never has a video
    std::string profilePath;  // empty: the data folder's profile
    std::optional<std::uint64_t> seed;
    std::string pushFile;
    bool gameServices = true;
    std::string server;   // empty: the "server" of settings.json, and without one the local services
    double drawScale = 1; // headless: draw at this fraction of the screen's pixels (a replay clip)

    // shot
    std::string shotOut;
    unsigned long shotFrames = 120;
    std::string shotScript;
    std::string shotLayout; // also write what the last frame shows, as JSON, here
    std::string shotReplay; // a replay file the shot watches from the start

    // sim (the seed comes from `seed`)
    unsigned simLevel = 0;
    unsigned simRounds = 1;
    bool simBot = false;
    bool simRevive = false;
    std::string simTrace;
    double simMaxTime = 300;
    std::string simRecordDir; // one replay file per round played goes here
    // With simRecordDir: the seeds of the recorded rounds after the first, in turn, as each round's
    // ticket names one.
    std::vector<std::uint64_t> simLaterSeeds;

    // replay: a file, or the best or last round of a level kept in the profile (`simLevel` names it)
    std::string replayFile;
    bool replayCheck = false;
    bool replayBest = false;
    bool replayLast = false;
    bool replayWatched = false; // the level's round last watched from the online board
    std::string replayExport;
    std::string replayOut; // render the round into this video file
    // The round to watch as soon as the game is up (`brimvex replay FILE`); leaving it ends the program.
    std::optional<ReplayRecord> watchRecord;
};
