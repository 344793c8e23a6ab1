#pragma once
#include "platform/display/EventDispatcher.h"
#include "platform/display/Quad.h"
#include "platform/display/Tweens.h"
#include "spikes/Button.h"
#include "spikes/CoinCounter.h"
#include "spikes/drawers/Look.h"
#include "utils/FrameAnimation.h"

#include <cstdint>
#include <memory>

// The coin row at the top of every drawer group: the balance beside a coin, counting to every new balance
// in twenty steps on a cubic ease-out, and a blinking plus sign that invites to the shop.
class ShopButton : public Button {
  public:
    static constexpr double BACK_HEIGHT = 50;
    static constexpr double TEXT_SIZE = 36;
    static constexpr int TWEEN_STEPS = CoinCounter::STEPS;
    static constexpr double STEP_SECONDS = CoinCounter::STEP_SECONDS;
    static constexpr double BAND_ALPHA = 0.1;
    static constexpr double COIN_SIZE = 32;
    static constexpr double COIN_GAP = 6;
    static constexpr double COIN_DROP = 1; // the coin and the number sit a point below the middle
    static constexpr double PLUS_RIGHT = 15;
    static constexpr unsigned PLUS_FPS = 20;
    static constexpr unsigned PLUS_IDLE_FRAMES = 60;
    static constexpr double DOWN_SCALE = 0.95;
    static constexpr const char* PLUS_PREFIX = "plus/";

    explicit ShopButton(double drawerWidth, bool noPlus = false);
    ~ShopButton() override;

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }
    // Shows `value` at once on both looks, leaving any count alone.
    void setValue(std::int64_t value);
    std::int64_t shownValue() const { return counter_.shown(); }
    // A change of the balance by `delta`, as "refreshCoins" carries it.
    void onCoinsChanged(std::int64_t delta);

  private:
    struct Face {
        std::unique_ptr<Look> look;
        pf::Image* coin = nullptr;
        pf::TextField* value = nullptr;
        FrameAnimation* plus = nullptr;
    };
    Face buildFace();
    void placeValue(Face& face);

    double width_;
    bool noPlus_;
    Face up_, down_;
    std::unique_ptr<Look> downFrame_;
    bool animating_ = false;
    CoinCounter counter_{[this](std::int64_t shown) { setValue(shown); }};
    pf::EventDispatcher::ListenerId listener_ = 0;
};
