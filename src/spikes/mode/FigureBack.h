#pragma once
#include "platform/display/Shape.h"

// The faint disc drawn behind the figure.
class FigureBack : public pf::Shape {
  public:
    static constexpr double RADIUS = 361;
    static constexpr pf::Rgb COLOR = 0xFFFFFF;
    static constexpr double ALPHA = 0.1;

    FigureBack();
};
