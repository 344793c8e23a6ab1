/*
 * Builds the visible content of drawer rows from atlas pictures and text fields. Each add method
 * configures a child fully and then hands it to own(), which puts it in the display tree and keeps
 * it alive for as long as its Look. StretchImage works apart from that: its three parts are plain
 * members cut from one texture.
 */
#include "spikes/drawers/Look.h"

#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

#include <algorithm>

Look::~Look() {
    // Children go before the container forgets them, so none is left pointing at a dead parent.
    removeChildren();
}

void Look::addSizer(double w, double h) {
    auto sizer = Resources::getImage(Resources::ATLAS, SIZER);
    sizer->setFrameSize(w, h);
    sizer->setVisible(false);
    own(std::move(sizer));
}

pf::Image& Look::addImage(const std::string& name, double x, double y, double w, double h) {
    auto image = Resources::getImage(Resources::ATLAS, name);
    image->setFrameSize(w, h);
    image->setPosition(x, y);
    return own(std::move(image));
}

pf::TextField& Look::addText(const std::string& text, double x, double y, double w, double h, double size,
                             pf::HAlign align, bool adapt) {
    pf::TextFormat format = TextUtils::createTextFormat(Resources::FONT_NOTO_EL, size, WHITE, adapt);
    format.hAlign = align;
    auto field = std::make_unique<pf::TextField>(w, h, text, format);
    field->setAutoScale(true);
    field->setTouchable(false);
    field->setPosition(x, y);
    return own(std::move(field));
}

StretchImage::StretchImage(const pf::Texture& texture, double width, double height) {
    // The ends are half circles as wide as half the picture's height.
    const pf::Rectangle px = texture.pixelRegion();
    // A 60 by 40 picture gives caps of 20 and a middle of 20 pixels; drawn 100 by 30, the caps are
    // 15 wide, the middle 70, and the right cap starts at 85. Taking half the width as the limit
    // keeps narrow pictures from overlapping their ends.
    const double capPx = std::min(px.height / 2, px.width / 2);
    const double middlePx = std::max(0.0, px.width - 2 * capPx);
    cap_ = std::min(height / 2, width / 2);
    if (texture.source()) {
        left_.setTexture(pf::Texture(texture.source(), {px.x, px.y, capPx, px.height}));
        // A 40 by 40 picture leaves no middle, so a strip one pixel wide is cut at its centre
        // instead of an empty region.
        middle_.setTexture(
            pf::Texture(texture.source(), {px.x + capPx, px.y, std::max(1.0, middlePx), px.height}));
        right_.setTexture(pf::Texture(texture.source(), {px.x + px.width - capPx, px.y, capPx, px.height}));
    }
    left_.setFrameSize(cap_, height);
    middle_.setFrameSize(std::max(0.0, width - 2 * cap_), height);
    middle_.setX(cap_);
    right_.setFrameSize(cap_, height);
    right_.setX(width - cap_);
    for (pf::Image* part : {&left_, &middle_, &right_}) {
        part->setTouchable(false);
        addChild(part);
    }
}
