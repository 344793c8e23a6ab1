#pragma once

// How the 768 × 1024 stage covers a screen. The game is laid out for portrait screens: a screen wider than
// 3:4 is treated as a 3:4 portrait screen of its full height, centred, and the rest of its width is left to
// the sides. On that portrait area the stage fills the smallest 3:4 box covering it, centred, and what of the
// stage that box hides at the edges is the hidden margin.
struct DisplayFitting {
    double boxWidth = 768;
    double boxHeight = 1024;
    int xOffset = 0; // pixels of the box hidden left (and as many right)
    int yOffset = 0; // pixels of the box hidden at the top (and as many at the bottom)
    double pixelsPerPoint = 1;
    unsigned screenXOffset = 0; // the same, in logical points
    unsigned screenYOffset = 0;
    double screenScaleX = 1;
    // The part of the stage that is on the screen, in logical points, centred on the stage.
    double visibleWidth = 768;
    double visibleHeight = 1024;

    static DisplayFitting compute(int screenWidth, int screenHeight);
    // Writes the fitting into Constants.
    void apply() const;
};
