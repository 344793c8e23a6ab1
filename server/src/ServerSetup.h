#pragma once
#include "ServerContext.h"

#include <string>

// Fills in what the settings leave open (the state folder, the secret, the game beside the server, a
// folder for the checks) and makes every part of the server's context. False with the reason.
class ServerSetup {
  public:
    static bool prepare(ServerContext& context, std::string& error);
    // $XDG_STATE_HOME/brimvex-server, or ~/.local/state/brimvex-server; made when missing.
    static std::string stateFolder(std::string& error);
    // The secret's bytes; the default file is made with fresh random bytes the first time.
    static bool readSecret(const std::string& path, bool makeIfMissing, std::vector<std::uint8_t>& secret,
                           std::string& error);
    // The levels (one board each) and the achievements the game names in its settings.json.
    static bool readGameSettings(const std::string& path, ServerContext& context, std::string& error);
    // The level configuration the re-play plays, from the game's data folder, and the start states it
    // allows.
    static bool readLevels(const std::string& gameData, ServerContext& context, std::string& error);
};
