#pragma once
#include <functional>
#include <string>

namespace pf {

// What the frame on screen shows, every visible text and button with its rectangle in the canvas's
// pixels, as `brimvex shot --layout` writes it on the desktop: the page's tests ask for it
// (Module.brimvexLayout()) to check the same rules on the browser's own text.
class BrowserLayout {
  public:
    // The game's way of telling it, as one JSON object; until then the page is told null.
    static void offer(std::function<std::string()> layoutJson);
};

} // namespace pf
