#pragma once
#include "platform/services/ScreenAwake.h"

namespace pf {

// On the desktop the screen saver is allowed in the menu (the window asks SDL to leave it on) and held
// off while a round plays.
class SdlScreenAwake : public ScreenAwake {
  public:
    void hold() override;
    void letGo() override;
};

} // namespace pf
