#pragma once
#include <array>

// Tuning values shared by the round, the bonuses, the shop, the prize wheel and the rating prompt.
class Config {
  public:
    // Seconds of play per coin of the end-of-round reward (rounded up, at least one coin).
    static constexpr unsigned GOLD_TIME = 3;
    // Wall hits a scripted bonus stays when its file entry gives no life.
    static constexpr unsigned BONUS_LIFE = 2;
    // Coins for watching a rewarded video from the shop.
    static constexpr unsigned AD_COINS = 30;
    // Milliseconds: spikes are rearranged at most once within this time, unless the request is for none.
    static constexpr unsigned MIN_HIT_SPIKE_TIME = 500;
    // Milliseconds between two random bonus chances.
    static constexpr unsigned MIN_HIT_GEM_TIME = 750;
    // Seconds of play before a round may offer its second chance.
    static constexpr unsigned MIN_REW_PLAY_TIME = 10;
    // Launches, finished rounds and days that gate the app-rating prompt.
    static constexpr unsigned RATE_BOX_LAUNCH = 5;
    static constexpr unsigned RATE_BOX_GAMES = 20;
    static constexpr unsigned RATE_BOX_DAYS = 1;
    // Seconds between free spins of the prize wheel (eight hours).
    static constexpr unsigned WHEEL_TIME = 28800;
    // Coin values of the prize wheel's sectors, in sector order.
    static constexpr std::array<unsigned, 11> PRIZES = {100, 25, 50, 25, 10, 100, 10, 25, 50, 25, 10};
};
