/*
 * Builds a row of text from a normal look and, when the options ask for it, a pressed one, each
 * with its own text field and badge. Without a pressed look the row cannot be touched and its down
 * pointers stay null, which the other methods check. The constructor and setText() both end in
 * placeBadges(), because the badge's place depends on the measured text.
 */
#include "spikes/drawers/MenuButton.h"

#include "spikes/Resources.h"

namespace drawers {

namespace {

pf::HAlign alignOf(bool center) {
    return center ? pf::HAlign::Center : pf::HAlign::Left;
}

} // namespace

MenuButton::MenuButton(const std::string& label, double drawerWidth, const Options& options)
    : width_(drawerWidth), options_(options), text_(Resources::getText(label)) {
    // The margin is taken off on both sides: a row 350 wide leaves 350 - 2 * 25 = 300 for the
    // text.
    const double fieldWidth = width_ - 2 * SIDE;
    up_ = std::make_unique<Look>();
    up_->addSizer(width_, options_.backHeight);
    upField_ = &up_->addText(text_, SIDE, 0, fieldWidth, options_.backHeight, options_.textSize,
                             alignOf(options_.center));
    badge_ = &up_->own(Resources::getImage(Resources::ATLAS, BADGE));
    setUpSkin(up_.get());
    if (options_.down) {
        down_ = std::make_unique<Look>();
        down_->addSizer(width_, options_.backHeight);
        downField_ = &down_->addText(text_, SIDE, 0, fieldWidth, options_.backHeight,
                                     options_.textSize * DOWN_SCALE, alignOf(options_.center));
        downBadge_ = &down_->own(Resources::getImage(Resources::ATLAS, BADGE));
        downBadge_->setScale(DOWN_SCALE);
        setDownSkin(down_.get());
    } else {
        setTouchable(false);
    }
    // Alignment and wrapping move the end of the text, so they are set before placeBadges()
    // measures it.
    for (pf::TextField* f : {upField_, downField_}) {
        if (!f) continue;
        pf::TextFormat format = f->format();
        format.vAlign = options_.verticalAlign;
        f->setFormat(format);
        f->setWordWrap(options_.wordWrap);
    }
    setNotification(false);
    placeBadges();
}

MenuButton::~MenuButton() {
    // The looks are members and go before the Button base does, so the base lets go of them first.
    setUpSkin(nullptr);
    setDownSkin(nullptr);
}

void MenuButton::setText(const std::string& text) {
    text_ = text;
    upField_->setText(text);
    if (downField_) downField_->setText(text);
    placeBadges();
}

void MenuButton::setNotification(bool visible) {
    badge_->setVisible(visible);
    if (downBadge_) downBadge_->setVisible(visible);
}

void MenuButton::placeBadges() {
    // The field's box is wider than most texts: the badge sits after the text, not after the box.
    badge_->setPosition(SIDE + upField_->textBounds().right() + BADGE_GAP, BADGE_Y);
    // The gap shrinks with the pressed text: 12 * 0.875 = 10.5.
    if (downField_)
        downBadge_->setPosition(SIDE + downField_->textBounds().right() + BADGE_GAP * DOWN_SCALE,
                                BADGE_DOWN_Y);
}

} // namespace drawers
