#pragma once
#include "platform/display/ColumnGradient.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"
#include "platform/ui/ScreenCover.h"

#include <vector>

// What a screen wider than the stage shows beside it: the background's outermost pixel columns carried
// out to the left and to the right, so the sides continue the picture's edge colours instead of black.
// Each side is one plain fill whose colour runs smoothly from top to bottom through BANDS stops, each the
// mean colour of its stretch of the edge: a fill costs far less to draw than a stretched picture, and the
// edges of the backgrounds change slowly from top to bottom, so the stops show no steps between them.
class ThemeSides : public pf::Sprite {
  public:
    // As far as the dimmings beyond the stage reach: a screen almost four times as wide as high.
    static constexpr double SIDE_WIDTH = pf::ScreenCover::MARGIN;
    static constexpr int BANDS = 64;

    ThemeSides();
    ~ThemeSides() override;

    // Takes the edges of `picture`, drawn `width` × `height` points at the stage's origin; a picture without
    // pixels leaves the sides empty (the screen's black shows).
    void showEdgesOf(const pf::Texture& picture, double width, double height);
    const pf::ColumnGradient& left() const { return left_; }
    const pf::ColumnGradient& right() const { return right_; }

    // The mean colour of pixel column `x` of `source` over rows [from, to).
    static pf::Rgb meanOfColumn(const pf::TextureSource& source, int x, int from, int to);

  private:
    pf::ColumnGradient left_{SIDE_WIDTH, 1}, right_{SIDE_WIDTH, 1};
};
