#pragma once
#include "RoundVerifier.h"

#include <chrono>

// Re-plays a record inside the server's process with the game's own round and replay code (RecordCheck),
// on whichever verification thread calls it: each thread plays on a RoundContext of its own, so several
// checks run at once as separate processes would, at a fraction of a process's cost. The level
// configuration and the pictures must be loaded before the first check (ServerSetup does).
class InProcessVerifier : public RoundVerifier {
  public:
    explicit InProcessVerifier(std::chrono::milliseconds timeout) : timeout_(timeout) {}

    std::optional<ReplayOutcome> replay(const std::vector<std::uint8_t>& bvr, std::string& error) override;

  private:
    std::chrono::milliseconds timeout_;
};
