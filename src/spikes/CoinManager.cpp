/*
 * Keeps a copy of the profile's coin balance and changes it by two routes. Both take the new
 * balance from balanceAfter(), which clamps it between 0 and the largest int64, and both tell
 * listeners through announce(). increase() sets the copy first and then stores it, while receive()
 * commits to the profile first and moves the copy only on success.
 */
#include "spikes/CoinManager.h"

#include "app/GlobalProfile.h"
#include "platform/services/FaultPoint.h"

#include <limits>

CoinManager& CoinManager::getInstance() {
    static CoinManager instance;
    instance.reload();
    return instance;
}

void CoinManager::reload() {
    const std::int64_t stored = GlobalProfile::getInstance().getCoins();
    coins_ = stored > 0 ? static_cast<std::uint64_t>(stored) : 0;
}

bool CoinManager::isEnought(std::int64_t expected) const {
    return expected <= 0 || coins_ >= static_cast<std::uint64_t>(expected);
}

// With 30 coins, -50 gives 0 and -10 gives 20.
std::uint64_t CoinManager::balanceAfter(std::int64_t value) const {
    constexpr auto MAX_BALANCE = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (value < 0) {
        // Negating the smallest int64 would overflow; any such amount empties the balance anyway.
        const std::uint64_t spent = value == std::numeric_limits<std::int64_t>::min()
                                        ? MAX_BALANCE + 1
                                        : static_cast<std::uint64_t>(-value);
        return spent >= coins_ ? 0 : coins_ - spent;
    }
    const auto gained = static_cast<std::uint64_t>(value);
    // The profile keeps a signed whole number, so the balance stops at its largest value.
    return gained >= MAX_BALANCE - coins_ ? MAX_BALANCE : coins_ + gained;
}

void CoinManager::announce(std::int64_t value) {
    if (value > 0 && isMenuState_ && isMenuState_() && playSound_) playSound_(SOUND_INCOME);
    dispatchEventWith(EVENT_REFRESH, false, static_cast<double>(value));
}

void CoinManager::increase(std::int64_t value) {
    if (value == 0) return;
    coins_ = balanceAfter(value);
    GlobalProfile::getInstance().setCoins(static_cast<std::int64_t>(coins_));
    announce(value);
}

bool CoinManager::receive(std::int64_t value, const std::string& markKey) {
    // Fetched before balanceAfter() runs; a negative value counts as a gain of 0, so a gift can
    // set its flag without touching the coins.
    GlobalProfile& profile = GlobalProfile::getInstance();
    const std::int64_t gained = value > 0 ? value : 0;
    const std::uint64_t balance = balanceAfter(gained);
    if (!markKey.empty()) profile.setBoolean(markKey, true, true);
    if (gained > 0) profile.setCoins(static_cast<std::int64_t>(balance), true);
    pf::FaultPoint::reach(FAULT_GIFT_STAGED);
    if (!profile.flush()) {
        // The staged balance was never copied to coins_, and listeners have heard nothing, so
        // rereading the profile is enough.
        reload();
        return false;
    }
    coins_ = balance;
    if (gained > 0) announce(gained);
    return true;
}
