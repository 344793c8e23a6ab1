#pragma once
#include "platform/display/EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <string>

// The coin balance. The profile is the authority: every getInstance() reloads the balance from it, and
// every change through increase() is stored there at once and announced with EVENT_REFRESH, whose data
// is the requested change (negative when coins are spent).
class CoinManager : public pf::EventDispatcher {
  public:
    static constexpr const char* EVENT_REFRESH = "refreshCoins";
    static constexpr const char* SOUND_INCOME = "income";

    // The single instance, created on first use; the balance is reloaded from the profile on every call.
    static CoinManager& getInstance();

    std::uint64_t getCoins() const { return coins_; }
    bool isEnought(std::int64_t expected) const;
    // Changes the balance by value; a change that would go below 0 leaves 0. Nothing at all happens for 0.
    void increase(std::int64_t value);
    // A gift: adds value (when above 0) and sets the flag markKey (when not empty) in one commit, so a
    // kill or a full disk leaves either both or neither. False, with the balance as the profile holds it,
    // when that commit failed.
    bool receive(std::int64_t value, const std::string& markKey);

    // Coins received while the menu is shown ring the "income" sound. The game controller tells whether
    // the menu is shown and the sound manager plays; until they are wired in, no sound is played.
    void setMenuStateQuery(std::function<bool()> isMenuState) { isMenuState_ = std::move(isMenuState); }
    void setSoundPlayer(std::function<void(const std::string&)> play) { playSound_ = std::move(play); }

    // Reads the balance from the profile again; a negative stored balance reads as 0.
    void reload();

    // The fault point reached with a gift's writes staged but not yet committed.
    static constexpr const char* FAULT_GIFT_STAGED = "gift-staged";

  private:
    CoinManager() = default;
    std::uint64_t balanceAfter(std::int64_t value) const;
    void announce(std::int64_t value);

    std::uint64_t coins_ = 0;
    std::function<bool()> isMenuState_;
    std::function<void(const std::string&)> playSound_;
};
