#pragma once
#include "platform/display/Sprite.h"

namespace pf {

// The root of the display tree: a logical stage (768 × 1024 for this game) and its background colour.
// ENTER_FRAME is dispatched on it once per frame, before tweens advance.
class Stage : public Sprite {
  public:
    Stage(double width, double height, Rgb background = 0x000000);

    double stageWidth() const { return width_; }
    double stageHeight() const { return height_; }
    void setStageSize(double w, double h);
    Rgb backgroundColor() const { return background_; }
    void setBackgroundColor(Rgb c);

    // Hit test in stage coordinates; the stage itself answers where nothing else does.
    DisplayObject* hitTestStage(const Point& p);

  private:
    double width_;
    double height_;
    Rgb background_;
};

} // namespace pf
