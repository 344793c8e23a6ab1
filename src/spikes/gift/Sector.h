#pragma once
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "utils/FrameAnimation.h"
#include "utils/FrameFunction.h"

#include <functional>
#include <memory>

// One sector of the prize wheel: its picture, hung so that the wheel's centre is the sector's origin, and
// its win animation (the picture sinks in and lights up, a border glows and coins burst out of it).
class Sector : public pf::Sprite {
  public:
    // The wheel's centre in the picture's own box.
    static constexpr double PIVOT_X = 84;
    static constexpr double PIVOT_Y = -100;
    static constexpr const char* BORDER_FRAMES = "wheel/border/";
    static constexpr const char* COIN_FRAMES = "wheel/coin/";
    static constexpr double BORDER_X = -38;
    static constexpr double BORDER_Y = -29;
    static constexpr double BORDER_SCALE = 0.98;
    static constexpr double COIN_X = 31;
    static constexpr double COIN_Y = -18;
    // Steps of the win animation per second.
    static constexpr unsigned ANIMATION_FPS = 30;
    // The picture sinks over steps 5 to 8 and comes back over steps 9 to 13.
    static constexpr unsigned SINK_FROM = 5;
    static constexpr unsigned SINK_TO = 8;
    static constexpr unsigned RISE_TO = 13;
    static constexpr double SINK_SCALE_STEP = 0.02125;
    static constexpr double RISE_SCALE_STEP = 0.017;
    static constexpr double SINK_BRIGHTNESS_STEP = 0.1625;
    static constexpr double RISE_BRIGHTNESS_STEP = 0.13;

    using Callback = std::function<void(Sector&)>;

    // How the picture looks at one step of the win animation.
    struct Look {
        double scale = 1;
        double brightness = 0;
    };
    static Look getLook(unsigned step);

    explicit Sector(unsigned coins, const pf::Texture& picture = {});
    ~Sector() override;

    unsigned getRubies() const { return coins_; }
    void setPicture(const pf::Texture& picture);
    pf::Image& getPicture() { return picture_; }

    // Starts the win animation; `callback(*this)` runs as it ends. A running animation starts over.
    void animate(Callback callback);
    bool isAnimating() const { return animating_; }
    // One step of the win animation (the frame scheduler calls it ANIMATION_FPS times a second).
    void step();

  private:
    void finish();

    unsigned coins_;
    pf::Image picture_;
    std::unique_ptr<FrameAnimation> border_;
    std::unique_ptr<FrameAnimation> coin_;
    FrameFunction stepFunction_;
    unsigned counter_ = 0;
    bool animating_ = false;
    Callback callback_;
};
