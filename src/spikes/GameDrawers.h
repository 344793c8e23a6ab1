#pragma once
#include "platform/ui/Drawers.h"

// The drawer container of the main screen: the kit's drawers with the line below which a drag never
// opens a drawer (the start area).
class GameDrawers : public pf::Drawers {
  public:
    explicit GameDrawers(unsigned touchAreaY) : touchAreaY_(touchAreaY) { setTouchAreaY(touchAreaY); }
    unsigned getTouchAreaY() const { return touchAreaY_; }

  private:
    unsigned touchAreaY_;
};
