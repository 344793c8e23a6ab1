/*
 * Sells levels, themes and balls for coins. The unlock methods share pay(), which checks the
 * balance, sets the profile's flag and then takes the coins; a purchase that cannot be afforded
 * changes nothing.
 */
#include "spikes/StuffManager.h"

#include "app/GlobalProfile.h"
#include "spikes/CoinManager.h"
#include "spikes/parser/LevelTemplate.h"

StuffManager& StuffManager::getInstance() {
    static StuffManager instance;
    return instance;
}

template <typename SetFlag> bool StuffManager::pay(unsigned cost, SetFlag setFlag) {
    CoinManager& coins = CoinManager::getInstance();
    if (!coins.isEnought(cost)) return false;
    setFlag(GlobalProfile::getInstance());
    // Cast before negating: an unsigned cost of 5 would wrap to a huge positive number instead of
    // -5.
    coins.increase(-static_cast<std::int64_t>(cost));
    return true;
}

bool StuffManager::unlockLevel(unsigned id, unsigned cost) {
    return pay(cost, [id](GlobalProfile& profile) { profile.unlockLevel(id); });
}

bool StuffManager::unlockTheme(unsigned id, unsigned cost) {
    return pay(cost, [id](GlobalProfile& profile) { profile.unlockTheme(id); });
}

bool StuffManager::unlockBall(unsigned id, unsigned cost) {
    return pay(cost, [id](GlobalProfile& profile) { profile.unlockBall(id); });
}

bool StuffManager::isBallLocked(unsigned id) const {
    return !GlobalProfile::getInstance().isBallUnlocked(id);
}

bool StuffManager::buyLevel(const LevelTemplate& level, unsigned cost) {
    if (!unlockLevel(level.getId(), cost)) return false;
    // The level's first theme and first ball come with it at cost 0, once the level itself is paid
    // for.
    if (!level.getStuffThemes().empty()) unlockTheme(level.getStuffThemes().front(), 0);
    if (!level.getStuffBalls().empty()) unlockBall(level.getStuffBalls().front(), 0);
    return true;
}

bool StuffManager::isLevelBuyable(const std::vector<LevelTemplate>& levels, std::size_t position) {
    // The first level has no predecessor to check. Levels open in list order: position 2 is
    // buyable while it is locked and position 1 is unlocked.
    if (position == 0 || position >= levels.size()) return false;
    const GlobalProfile& profile = GlobalProfile::getInstance();
    return !profile.isLevelUnlocked(levels[position].getId()) &&
           profile.isLevelUnlocked(levels[position - 1].getId());
}
