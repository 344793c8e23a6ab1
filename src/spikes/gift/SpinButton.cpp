/*
 * Every look goes through one path: showSpin, showAd and hide each hand setLook a state, a text
 * key and a pressable flag, and setLook rebuilds the label and calls refreshLook. The state change
 * listener calls refreshLook too, so font size, text box and icon are worked out afresh from
 * state() and state_ at each press and release.
 */
#include "spikes/gift/SpinButton.h"

#include "platform/ui/Label.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

#include <cmath>
#include <utility>

SpinButton::SpinButton() {
    setUpTexture(Resources::getTexture(Resources::ATLAS, SKIN));
    setDownTexture(Resources::getTexture(Resources::ATLAS, SKIN_DOWN));
    adTexture_ = Resources::getTexture(Resources::ATLAS, AD_ICON);
    adDownTexture_ = Resources::getTexture(Resources::ATLAS, AD_ICON_DOWN);
    adIcon_.setTouchable(false);
    adIcon_.setVisible(false);
    addChild(&adIcon_);
    setSound("");
    addEventListener(pf::Button::STATE_CHANGE, [this](pf::Event&) { refreshLook(); });
    hide();
}

SpinButton::~SpinButton() = default;

void SpinButton::showSpin() {
    setLook(STATE_SPIN, Messages::GIFT_SPIN, true);
}

void SpinButton::showAd() {
    setLook(STATE_AD, Messages::GIFT_SPIN, true);
}

void SpinButton::hide() {
    // The state stays STATE_SPIN, so isSpin() is also true in the wait look; the text and the
    // touchable flag tell the two apart.
    setLook(STATE_SPIN, Messages::GIFT_WAIT, false);
}

void SpinButton::setLook(unsigned state, const char* textKey, bool pressable) {
    std::string text = Resources::getText(textKey);
    // The countdown asks for the wait look every second: the same look is not laid out again.
    if (label() && state == state_ && text == text_ && pressable == touchable()) return;
    state_ = state;
    text_ = std::move(text);
    setTouchable(pressable);
    setLabel(text_, TextUtils::createTextFormat(TEXT_FONT, SPIN_FONT_SIZE, TEXT_COLOR));
    refreshLook();
}

void SpinButton::fitTextInRing(bool ad) {
    pf::Label* text = label();
    if (!text || !upSkin()) return;
    // The pressed skin is smaller; the text follows the skin shown.
    const pf::DisplayObject* skin = state() == State::Down && downSkin() ? downSkin() : upSkin();
    const pf::Rectangle box = skin->getBounds(this);
    // For a skin 148 wide the ring's radius is 63, so the plain text gets a box of 113.4 by 52.92
    // and the video look's text one of 100.8 by 37.8.
    const double ring = box.width * INNER_RING_SHARE;
    const double halfWidth = ring * (ad ? AD_TEXT_HALF_WIDTH : TEXT_HALF_WIDTH);
    const double halfHeight = ring * (ad ? AD_TEXT_HALF_HEIGHT : TEXT_HALF_HEIGHT);
    // The centre comes from the up skin even while pressed, so a press changes the box's size but
    // not its middle.
    const pf::Rectangle up = upSkin()->getBounds(this);
    const double cx = up.x + up.width / 2, cy = up.y + up.height / 2 + (ad ? -AD_TEXT_RAISE : 0);
    text->setBoxSize(2 * halfWidth, 2 * halfHeight);
    text->setPosition(cx - halfWidth, cy - halfHeight);
}

void SpinButton::refreshLook() {
    const bool pressed = state() == State::Down;
    const bool ad = isAd();
    if (pf::Label* text = label()) {
        if (ad)
            text->setFontSize(pressed ? AD_DOWN_FONT_SIZE : AD_FONT_SIZE);
        else
            text->setFontSize(pressed ? SPIN_DOWN_FONT_SIZE : SPIN_FONT_SIZE);
    }
    setLabelOffset(0, ad ? -AD_TEXT_RAISE : 0);
    fitTextInRing(ad);
    adIcon_.setVisible(ad);
    if (!ad) return;
    // The texture is switched before the icon's width is read for centring.
    adIcon_.setTexture(pressed ? adDownTexture_ : adTexture_, true);
    const pf::Rectangle box = upSkin() ? upSkin()->getBounds(this) : pf::Rectangle{};
    adIcon_.setPosition(std::floor(box.x + (box.width - adIcon_.width()) / 2),
                        std::floor(box.y + box.height / 2 + AD_ICON_DROP));
    setChildIndex(&adIcon_, numChildren() - 1);
}
