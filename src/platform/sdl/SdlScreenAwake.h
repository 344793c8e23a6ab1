#pragma once
#include "platform/services/ScreenAwake.h"

namespace pf {

// On the desktop the screen saver is allowed in the menu (the window asks SDL to leave it on) and held
// off while a round plays with the window in front: a round paused behind another window, or minimised,
// lets it be until the window comes back.
class SdlScreenAwake : public ScreenAwake {
  public:
    void hold() override;
    void letGo() override;
    void setWindowInFront(bool inFront);

  private:
    void apply() const;

    bool held_ = false;
    bool inFront_ = true;
};

} // namespace pf
