#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

// The count-in's digit in the middle of the figure in play, where the light figure always is, so it is drawn
// dark; it takes no touches, so a finger may go down on the figure while it counts.
class CountIn : public pf::Sprite {
  public:
    static constexpr double DIGIT_FONT_SIZE = 220;
    static constexpr double DIGIT_BOX = 360;
    static constexpr pf::Rgb DIGIT_COLOR = 0x000000;
    // Enough to read over the figure and see the ball through.
    static constexpr double DIGIT_ALPHA = 0.7;

    CountIn();
    ~CountIn() override;

    // Where the figure stands in play, in stage points.
    void centreOn(double x, double y);
    void show(int digit);
    void hide();
    bool isShown() const { return shown_; }
    const pf::TextField& digit() const { return digit_; }

  private:
    pf::TextField digit_;
    bool shown_ = false;
};
