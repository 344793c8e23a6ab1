#pragma once
#include "platform/display/ColumnGradient.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"
#include "platform/ui/ScreenCover.h"

#include <vector>

// What a screen of another shape than the stage shows around it: the background's outermost pixel columns
// carried out to the left and to the right, and its outermost rows carried up and down, so that a wide
// screen's sides and a tall window's top and bottom continue the picture's edge colours instead of black.
// Each band is one plain fill whose colour runs smoothly along the stage's edge through BANDS stops, each
// the mean colour of its stretch of the edge: a fill costs far less to draw than a stretched picture, and
// the edges of the backgrounds change slowly along their length, so the stops show no steps between them.
class ThemeSides : public pf::Sprite {
  public:
    // As far as the dimmings beyond the stage reach: a screen almost four times as wide as high.
    static constexpr double SIDE_WIDTH = pf::ScreenCover::MARGIN;
    static constexpr int BANDS = 64;

    ThemeSides();
    ~ThemeSides() override;

    // Takes the edges of `picture`, drawn `width` × `height` points at the stage's origin; a picture without
    // pixels leaves the bands empty (the screen's black shows).
    void showEdgesOf(const pf::Texture& picture, double width, double height);
    const pf::ColumnGradient& left() const { return left_; }
    const pf::ColumnGradient& right() const { return right_; }
    const pf::ColumnGradient& top() const { return top_; }
    const pf::ColumnGradient& bottom() const { return bottom_; }

    // The mean colour of pixel column `x` of `source` over rows [from, to).
    static pf::Rgb meanOfColumn(const pf::TextureSource& source, int x, int from, int to);
    // The mean colour of pixel row `y` of `source` over columns [from, to).
    static pf::Rgb meanOfRow(const pf::TextureSource& source, int y, int from, int to);

  private:
    pf::ColumnGradient left_{SIDE_WIDTH, 1}, right_{SIDE_WIDTH, 1};
    pf::ColumnGradient top_{1, SIDE_WIDTH, pf::ColumnGradient::Run::Across};
    pf::ColumnGradient bottom_{1, SIDE_WIDTH, pf::ColumnGradient::Run::Across};
};
