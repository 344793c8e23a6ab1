#include "spikes/drawers/TitleButton.h"

#include "spikes/Resources.h"

TitleButton::TitleButton(const std::string& label, double drawerWidth) : look_(std::make_unique<Look>()) {
    look_->addSizer(drawerWidth, BACK_HEIGHT);
    text_ = &look_->addText(Resources::getText(label), SIDE, 0, drawerWidth - 2 * SIDE, TEXT_HEIGHT,
                            TEXT_SIZE, pf::HAlign::Center);
    // A title too long for one line at a readable size (the game services' in most languages) takes two.
    text_->setWordWrap(true);
    setUpSkin(look_.get());
    setTouchable(false);
    setSound("");
}
