#include "app/DisplayFitting.h"

#include "app/Constants.h"

#include <algorithm>

DisplayFitting DisplayFitting::compute(int w, int h) {
    DisplayFitting f;
    if (w <= 0 || h <= 0) return f;
    const double H = h;
    // A landscape or square screen fitted by its width would hide most of the stage's height (a 2048 × 1536
    // screen hid 446 of 1024 points): such a screen shows the portrait game at its full height instead.
    const double W = std::min<double>(w, H * 3 / 4);
    if (H / W > 4.0 / 3.0) {
        f.boxWidth = H * 3 / 4;
        f.boxHeight = H;
    } else {
        f.boxWidth = W;
        f.boxHeight = W * 4 / 3;
    }
    f.xOffset = static_cast<int>((f.boxWidth - W) / 2);
    f.yOffset = static_cast<int>((f.boxHeight - H) / 2);
    f.pixelsPerPoint = f.boxWidth / Constants::WIDTH;
    f.screenXOffset = static_cast<unsigned>(f.xOffset / f.pixelsPerPoint);
    f.screenYOffset = static_cast<unsigned>(f.yOffset / f.pixelsPerPoint);
    f.screenScaleX = (Constants::WIDTH - 2.0 * f.screenXOffset) / Constants::WIDTH;
    f.visibleWidth = std::min<double>(Constants::WIDTH, W / f.pixelsPerPoint);
    f.visibleHeight = std::min<double>(Constants::HEIGHT, H / f.pixelsPerPoint);
    return f;
}

void DisplayFitting::apply() const {
    Constants::SCREEN_X_OFFSET = screenXOffset;
    Constants::SCREEN_Y_OFFSET = screenYOffset;
    Constants::SCREEN_SCALE_X = screenScaleX;
}
