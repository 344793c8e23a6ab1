#include "spikes/themes/ThemeSides.h"

ThemeSides::ThemeSides() {
    setTouchable(false);
    for (pf::Image* side : {&left_, &right_}) {
        side->setTouchable(false);
        side->setVisible(false);
        addChild(side);
    }
}

ThemeSides::~ThemeSides() { removeChildren(); }

void ThemeSides::showEdgesOf(const pf::Texture& picture, double width, double height) {
    const pf::Rectangle px = picture.pixelRegion();
    const bool usable = picture.source() && px.width >= 1 && px.height >= 1;
    left_.setVisible(usable);
    right_.setVisible(usable);
    if (!usable) return;
    left_.setTexture(pf::Texture(picture.source(), {px.x, px.y, 1, px.height}), false);
    right_.setTexture(pf::Texture(picture.source(), {px.x + px.width - 1, px.y, 1, px.height}), false);
    left_.setFrameSize(SIDE_WIDTH, height);
    left_.setPosition(-SIDE_WIDTH, 0);
    right_.setFrameSize(SIDE_WIDTH, height);
    right_.setPosition(width, 0);
}
