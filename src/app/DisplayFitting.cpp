#include "app/DisplayFitting.h"

#include "app/Constants.h"

DisplayFitting DisplayFitting::compute(int w, int h) {
    DisplayFitting f;
    if (w <= 0 || h <= 0) return f;
    const double W = w, H = h;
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
    return f;
}

void DisplayFitting::apply() const {
    Constants::SCREEN_X_OFFSET = screenXOffset;
    Constants::SCREEN_Y_OFFSET = screenYOffset;
    Constants::SCREEN_SCALE_X = screenScaleX;
}
