#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

// The loading screen's bar: a black track with a light fill growing from the left.
class ProgressBar : public pf::Sprite {
  public:
    static constexpr double WIDTH = 270;
    static constexpr double HEIGHT = 4;
    static constexpr pf::Rgb TRACK_COLOR = 0x000000;
    static constexpr pf::Rgb FILL_COLOR = 0xE7E6DA;

    ProgressBar();
    // 0 (or less) draws an empty bar, 1 (or more) a full one.
    void setRatio(double ratio);
    double fillWidth() const { return fill_.localBounds().width; }

  private:
    pf::Quad track_;
    pf::Quad fill_;
};
