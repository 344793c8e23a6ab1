#pragma once

// How the 768 × 1024 stage covers a screen: the smallest 3:4 box covering it, centred, and what of the
// stage that box hides at the edges.
struct DisplayFitting {
    double boxWidth = 768;
    double boxHeight = 1024;
    int xOffset = 0; // pixels of the box hidden left (and as many right)
    int yOffset = 0; // pixels of the box hidden at the top (and as many at the bottom)
    double pixelsPerPoint = 1;
    unsigned screenXOffset = 0; // the same, in logical points
    unsigned screenYOffset = 0;
    double screenScaleX = 1;

    static DisplayFitting compute(int screenWidth, int screenHeight);
    // Writes the fitting into Constants.
    void apply() const;
};
