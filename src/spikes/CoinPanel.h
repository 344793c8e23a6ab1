#pragma once
#include "platform/display/EventDispatcher.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Tweens.h"
#include "spikes/CoinCounter.h"

#include <cstdint>
#include <memory>
#include <optional>

// A coin and the balance beside it. On every change of the balance it counts from the value on show to
// the new one in twenty steps 0.04 s apart, slowing towards the end.
class CoinPanel : public pf::Sprite {
  public:
    static constexpr double COIN_SIZE = 48;
    static constexpr double LABEL_GAP = 12;
    static constexpr double FONT_SIZE = 42;
    static constexpr pf::Rgb TEXT_COLOR = 0xE7E6DA;
    static constexpr int STEPS = CoinCounter::STEPS;
    static constexpr double STEP_SECONDS = CoinCounter::STEP_SECONDS;

    CoinPanel();
    ~CoinPanel() override;

    // Shows `value` at once, leaving any count alone.
    void setValue(std::int64_t value);
    std::int64_t shownValue() const { return counter_.shown(); }
    double contentWidth();
    // Keeps the coin and the number centred on `x` (in the parent's frame), whenever the number changes.
    void centerOn(double x);
    // A change of the balance by `delta` (what "refreshCoins" carries).
    void onCoinsChanged(std::int64_t delta);

  private:
    void recenter();

    std::unique_ptr<pf::Image> coin_;
    pf::TextField label_;
    CoinCounter counter_{[this](std::int64_t shown) { setValue(shown); }};
    pf::EventDispatcher::ListenerId listener_ = 0;
    std::optional<double> centerX_;
};
