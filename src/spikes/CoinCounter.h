#pragma once
#include "platform/display/Tweens.h"

#include <cstdint>
#include <functional>

// The number a coin display shows while the balance changes: it counts from what it shows to the new
// balance in STEPS steps of STEP_SECONDS, easing out, and a change during a count counts on from where the
// count stands. The coin panel of the menu and the shop button of the level drawer both count with it.
class CoinCounter {
  public:
    static constexpr int STEPS = 20;
    static constexpr double STEP_SECONDS = 0.04;

    // `show` puts a number on screen; it is called at each step.
    explicit CoinCounter(std::function<void(std::int64_t)> show) : show_(std::move(show)) {}
    ~CoinCounter();
    CoinCounter(const CoinCounter&) = delete;
    CoinCounter& operator=(const CoinCounter&) = delete;

    // Shows `value` at once, with no count under way.
    void reset(std::int64_t value);
    // The balance changed by `delta`.
    void change(std::int64_t delta);
    std::int64_t shown() const { return current_; }

  private:
    void step(std::int64_t span);

    std::function<void(std::int64_t)> show_;
    std::int64_t from_ = 0, current_ = 0, target_ = 0;
    int step_ = 0;
    pf::Tweens::Id counting_ = 0;
};
