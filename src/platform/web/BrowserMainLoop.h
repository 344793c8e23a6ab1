#pragma once
#include <functional>

namespace pf {

// In a page the browser owns the loop: it calls the game once per animation frame, and the call that
// starts the loop never returns (the C++ stack below it stays alive, as a desktop loop's would).
class BrowserMainLoop {
  public:
    // Calls `frame` on every animation frame until it returns false.
    [[noreturn]] static void run(std::function<bool()> frame);
};

} // namespace pf
