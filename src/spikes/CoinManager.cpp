#include "spikes/CoinManager.h"

#include "app/GlobalProfile.h"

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

void CoinManager::increase(std::int64_t value) {
    if (value == 0) return;
    constexpr auto MAX_BALANCE = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (value < 0) {
        // Negating the smallest int64 would overflow; any such amount empties the balance anyway.
        const std::uint64_t spent = value == std::numeric_limits<std::int64_t>::min()
                                        ? MAX_BALANCE + 1
                                        : static_cast<std::uint64_t>(-value);
        coins_ = spent >= coins_ ? 0 : coins_ - spent;
    } else {
        const auto gained = static_cast<std::uint64_t>(value);
        // The profile keeps a signed whole number, so the balance stops at its largest value.
        coins_ = gained >= MAX_BALANCE - coins_ ? MAX_BALANCE : coins_ + gained;
    }
    GlobalProfile::getInstance().setCoins(static_cast<std::int64_t>(coins_));
    if (value > 0 && isMenuState_ && isMenuState_() && playSound_) playSound_(SOUND_INCOME);
    dispatchEventWith(EVENT_REFRESH, false, static_cast<double>(value));
}
