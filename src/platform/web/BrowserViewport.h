#pragma once

namespace pf {

// The page's canvas, in CSS pixels (the viewport less its safe-area insets): the window the game gets in a
// browser.
class BrowserViewport {
  public:
    // Tall viewports are described to the layout at the same shape but below this height, so that the
    // page's standard-resolution pictures are the ones chosen (the page ships no others).
    static constexpr int MAX_LAYOUT_HEIGHT = 1919;

    static void size(int& width, int& height);
    // The screen the layout is fitted to: the viewport's shape, in CSS pixels, kept under
    // MAX_LAYOUT_HEIGHT.
    static void layoutScreen(int& width, int& height);
};

} // namespace pf
