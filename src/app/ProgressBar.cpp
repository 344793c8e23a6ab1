#include "app/ProgressBar.h"

#include <algorithm>

ProgressBar::ProgressBar() : track_(WIDTH, HEIGHT, TRACK_COLOR), fill_(0, HEIGHT, FILL_COLOR) {
    // Both sit one point right of and below the bar's origin.
    track_.setPosition(1, 1);
    fill_.setPosition(1, 1);
    addChild(&track_);
    addChild(&fill_);
    setTouchable(false);
}

void ProgressBar::setRatio(double ratio) {
    const double r = std::clamp(ratio, 0.0, 1.0);
    fill_.setSize(WIDTH * r, HEIGHT);
}
