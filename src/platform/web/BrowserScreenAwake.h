#pragma once
#include "platform/services/ScreenAwake.h"

namespace pf {

// In a page the screen is held awake by the browser's screen wake lock, where it offers one: the page's
// side (phone.js) asks for it, asks again when the page is shown while a round still plays (a hidden page
// loses its lock), and lets it go.
class BrowserScreenAwake : public ScreenAwake {
  public:
    void hold() override;
    void letGo() override;
};

} // namespace pf
