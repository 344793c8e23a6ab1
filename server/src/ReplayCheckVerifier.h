#pragma once
#include "RoundVerifier.h"

#include <string>

// Re-plays a record with the game's own `brimvex replay --check`, one process per round: the very check a
// player can run, with the game's round and replay code, and a record that crashes or hangs the game takes
// down only that process. The game runs headless with silent audio and a home of its own in `workDir`, so
// nothing of a player's profile is read or written.
class ReplayCheckVerifier : public RoundVerifier {
  public:
    ReplayCheckVerifier(std::string gameBinary, std::string workDir, int timeoutMs);

    std::optional<ReplayOutcome> replay(const std::vector<std::uint8_t>& bvr, std::string& error) override;

  private:
    bool writeRecord(const std::vector<std::uint8_t>& bvr, std::string& path, std::string& error) const;
    std::optional<std::string> runCheck(const std::string& path, std::string& error) const;

    std::string gameBinary_;
    std::string workDir_;
    int timeoutMs_;
};
