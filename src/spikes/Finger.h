#pragma once
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <vector>

// The finger hint of the main menu: a strip at the bottom (touching it starts play) with a hand sweeping
// left and right over it, and on Russian devices a short hint written across the strip.
class Finger {
  public:
    static constexpr double AREA_FULL_WIDTH = 682;
    static constexpr double AREA_BOTTOM_MARGIN = 28;
    static constexpr double STRETCH_FROM = 62; // the strip's one stretching column starts here …
    static constexpr double STRETCH_WIDTH = 4; // … and is this wide
    static constexpr double HAND_Y = 871;
    static constexpr double HAND_LEFT = 100;
    static constexpr double HAND_RIGHT = 582;
    static constexpr double SWEEP_FRAMES = 36;
    static constexpr double HAND_FADE_FRAMES = 8;
    static constexpr double TEXT_FADE_FRAMES = 7;
    static constexpr double HINT_FONT_SIZE = 48;
    static constexpr double HINT_BOX_WIDTH = 650;

    explicit Finger(pf::Sprite& parent);
    ~Finger();

    void startAnimation();
    void stopAnimation(bool hideText);
    double getAreaY() const { return areaY_; }
    double areaHeight() const { return areaHeight_; }
    pf::Image& hand() { return *hand_; }
    pf::Sprite& textGroup() { return textGroup_; }
    bool isSweeping() const { return sweeping_; }
    // The hand's y over the strip, on this screen.
    static double handY();

  private:
    void buildArea();
    void buildHint();
    void sweepTo(bool right);

    pf::Sprite& parent_;
    pf::Sprite area_;
    std::unique_ptr<pf::Image> strip_;
    pf::Sprite textGroup_;
    std::unique_ptr<pf::Quad> band_;
    std::unique_ptr<pf::TextField> hint_;
    std::unique_ptr<pf::Image> hand_;
    double areaY_ = 0;
    double areaHeight_ = 0;
    bool sweeping_ = false;
};
