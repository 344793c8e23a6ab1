#pragma once
#include <cstddef>
#include <vector>

class LevelTemplate;

// Buys levels, backgrounds (themes) and ball skins with coins. It keeps no state of its own: the flags
// live in the profile and the balance in CoinManager.
class StuffManager {
  public:
    static StuffManager& getInstance();

    // When the balance covers cost: sets the unlock flag, takes cost coins and returns true. Otherwise
    // changes nothing and returns false. A cost of 0 always succeeds and sends no coin event.
    bool unlockLevel(unsigned id, unsigned cost);
    bool unlockTheme(unsigned id, unsigned cost);
    bool unlockBall(unsigned id, unsigned cost);
    bool isBallLocked(unsigned id) const;

    // Unlocks the level for cost and, when that succeeds, its first listed background and ball for
    // nothing, since they come with the level. Start-up uses it with cost 0 for the first level.
    bool buyLevel(const LevelTemplate& level, unsigned cost);
    // The level at this position of the configuration can be bought: it is not the first (which is
    // always open), it is not unlocked yet, and the level before it is unlocked.
    static bool isLevelBuyable(const std::vector<LevelTemplate>& levels, std::size_t position);

  private:
    StuffManager() = default;
    // Sets the flag through setFlag when the coins cover cost, then takes them.
    template <typename SetFlag> bool pay(unsigned cost, SetFlag setFlag);
};
