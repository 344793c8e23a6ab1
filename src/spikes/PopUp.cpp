/*
 * Fits a band and an OK button to a message, and runs the caller's callback once the pop-up has
 * slid out. init sets the text and the callback, then show brings it in. With a button, a touch
 * that ends anywhere on the pop-up closes it as OK does; without one, touches do nothing.
 */
#include "spikes/PopUp.h"

#include "app/Constants.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"

#include <cmath>

PopUp::PopUp()
    : light_(Constants::WIDTH, 0, LIGHT), message_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET,
                                                   TEXT_HEIGHT, "", blackText(TEXT_FONT_SIZE)) {
    message_.setAutoScale(true);
    message_.setWordWrap(true);
    message_.setTouchable(false);
    message_.setX(Constants::SCREEN_X_OFFSET);
    band().addChild(&light_);
    band().addChild(&message_);
    ok_ = makeButton(Resources::getText(Messages::POPUP_OK));
    ok_->setClickFunction([this] { close(); });
    band().addChild(ok_.get());
    addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event& e) { onTouch(e); });
}

PopUp::~PopUp() = default;

void PopUp::init(const std::string& messageLabel, bool hasButton, std::function<void()> callback,
                 bool label) {
    // A slide out still under way ends first, so its own callback runs before the new one takes
    // its place.
    finishLeaving();
    callback_ = std::move(callback);
    message_.setText(label ? Resources::getText(messageLabel) : messageLabel);
    const double textHeight = message_.textBounds().height;
    light_.setSize(Constants::WIDTH, textHeight + BAND_EXTRA);
    hasButton_ = hasButton;
    ok_->setVisible(hasButton);
    // A text 100 high gives a light band of 108 and a button at 138.
    ok_->setY(std::round(textHeight + BAND_EXTRA + BUTTON_GAP));
    setTouchable(true);
}

void PopUp::show() {
    comeIn();
}

void PopUp::onTouch(pf::Event& e) {
    if (!hasButton_ || isLeaving()) return;
    if (static_cast<pf::TouchEvent&>(e).getTouch(this, pf::TouchPhase::Ended)) close();
}

void PopUp::close() {
    leave([this] {
        // Emptied before the call, since the callback may call init and set the next one.
        auto cb = std::move(callback_);
        callback_ = nullptr;
        if (cb) cb();
    });
}

void PopUp::hideNow() {
    if (!isShown()) return;
    pf::Tweens::main().removeTweens(this);
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
    // No end is passed, so callback_ is not run; if close had already begun, this does nothing and
    // finishLeaving runs that close's callback.
    leave();
    finishLeaving();
}
