/*
 * Adds a badge to an icon button. The image is made on the first setNotification(true), afterwards
 * only shown or hidden, and placed again on each state change.
 */
#include "spikes/MenuButton.h"

#include "spikes/Resources.h"

MenuButton::MenuButton(const std::string& upTexture, const std::string& downTexture) {
    setUpTexture(Resources::getTexture(Resources::ATLAS, upTexture));
    setDownTexture(Resources::getTexture(Resources::ATLAS, downTexture));
    addEventListener(STATE_CHANGE, [this](pf::Event&) { placeBadge(); });
}

void MenuButton::setNotification(bool visible) {
    if (visible && !badge_) {
        badge_ = Resources::getImage(Resources::ATLAS, "notification");
        // Without an image badge_ stays null, and the next request tries again.
        if (!badge_) return;
        badge_->setTouchable(false);
        addChild(badge_.get());
        placeBadge();
    }
    if (badge_) badge_->setVisible(visible);
}

void MenuButton::placeBadge() {
    if (!badge_ || badge_->parent() != this) return;
    // Pressed, the icon shrinks a little and the badge follows it in.
    const bool down = state() == State::Down;
    badge_->setScale(down ? BADGE_DOWN_SCALE : 1);
    badge_->setPosition(down ? BADGE_DOWN_X : BADGE_X, down ? BADGE_DOWN_Y : BADGE_Y);
    // Moved to the last child index so it draws over the icon.
    setChildIndex(badge_.get(), numChildren() - 1);
}
