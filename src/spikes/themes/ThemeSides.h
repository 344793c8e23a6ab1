#pragma once
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

// What a screen wider than the stage shows beside it: the background's outermost pixel columns stretched
// out to the left and to the right, so the sides continue the picture's edge colours instead of black.
class ThemeSides : public pf::Sprite {
  public:
    // Far enough for a screen almost four times as wide as high.
    static constexpr double SIDE_WIDTH = 1536;

    ThemeSides();
    ~ThemeSides() override;

    // Takes the edges of `picture`, drawn `width` × `height` points at the stage's origin; an empty
    // picture leaves the sides empty (the screen's black shows).
    void showEdgesOf(const pf::Texture& picture, double width, double height);
    const pf::Image& left() const { return left_; }
    const pf::Image& right() const { return right_; }

  private:
    pf::Image left_, right_;
};
