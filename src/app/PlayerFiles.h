#pragma once
#include "platform/storage/UserFolders.h"

#include <string>
#include <vector>

// Where each of the player's files lives. By default the settings in the configuration folder, the
// analytics log and the renderer's note in the state folder, the profile, kept rounds, inbox, reminders and
// push token in the data folder; a profile named on the command line has all of them beside it.
class PlayerFiles {
  public:
    static constexpr const char* PROGRAM_FOLDER = "brimvex";
    static constexpr const char* RENDERER_MEMO_FILE = "renderer-choice";
    static constexpr const char* WINDOW_FILE = "window";

    // For the profile kept at `profilePath` (empty: it lives in memory, and nothing is kept anywhere);
    // `chosen` when it was named on the command line.
    static PlayerFiles forProfile(const std::string& profilePath, bool chosen);
    explicit PlayerFiles(pf::UserFolders::Places places) : places_(std::move(places)) {}

    const std::string& dataFolder() const { return places_.data; }
    const std::string& stateFolder() const { return places_.state; }
    std::string settingsFile() const;
    std::string rendererMemoFile() const;
    // Where the window was at the end of the last launch.
    std::string windowFile() const;

    // Earlier versions kept every file in the data folder: those that now live elsewhere are moved there,
    // once (a moved file is gone from the old place) and never over a file already in the new one. One
    // line on stderr for each file that stays behind; the lines are returned too.
    std::vector<std::string> moveEarlierLayout() const;

    // The state folder's notes are written by code that expects the folder to be there.
    void makeStateFolder() const;

  private:
    static std::string in(const std::string& folder, const char* name);

    pf::UserFolders::Places places_;
};
