/*
 * Turns touches into a three-state button and shows the skin that fits the state. onTouch binds
 * one finger through touchId_, and while it is held the state follows whether that finger is over
 * the button. Each way a press can end goes through release, which frees the finger before it
 * announces anything. State changes go through setState, which swaps the skins before it
 * dispatches STATE_CHANGE, so listeners see the new look.
 */
#include "platform/ui/Button.h"

#include "platform/display/Image.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchClaim.h"

#include <algorithm>
#include <cmath>

namespace pf {

Button::Button() {
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    // The claim carries a finger's id, so a container that takes some other finger leaves this
    // press alone.
    addEventListener(TouchClaim::TOUCH_CLAIMED, [this](Event& e) {
        if (touchId_ >= 0 && static_cast<long>(e.data()) == touchId_) release(false);
    });
    // A button taken off the screen while pressed would otherwise keep its down look until the next press.
    addEventListener(Event::REMOVED_FROM_STAGE, [this](Event&) {
        if (touchId_ >= 0) release(false);
    });
}

Button::~Button() = default;

void Button::setUpSkin(DisplayObject* skin) {
    if (upSkin_ && upSkin_ != skin && upSkin_->parent() == this) removeChild(upSkin_);
    upSkin_ = skin;
    if (upSkin_) {
        addChildAt(upSkin_, 0);
        upSkin_->setPosition(0, 0);
    }
    showSkin();
    placeLabel();
}

void Button::setDownSkin(DisplayObject* skin) {
    if (downSkin_ && downSkin_ != skin && downSkin_->parent() == this) removeChild(downSkin_);
    downSkin_ = skin;
    // Index 1 puts the down skin just above the up skin and still beneath the label.
    if (downSkin_) addChildAt(downSkin_, upSkin_ && upSkin_->parent() == this ? 1 : 0);
    showSkin();
}

void Button::setUpTexture(const Texture& texture) {
    auto image = std::make_unique<Image>(texture);
    setUpSkin(image.get());
    // The previous image must live until here, because setUpSkin still reads and detaches it
    // through upSkin_; setDownTexture keeps the same order.
    upImage_ = std::move(image);
}

void Button::setDownTexture(const Texture& texture) {
    auto image = std::make_unique<Image>(texture);
    setDownSkin(image.get());
    downImage_ = std::move(image);
}

void Button::setLabel(const std::string& text, const TextFormat& format) {
    if (!label_) {
        label_ = std::make_unique<Label>(0, 0, text, format);
        addChild(label_.get());
    } else {
        label_->setText(text);
        label_->setFormat(format);
    }
    placeLabel();
}

void Button::setLabelOffset(double x, double y) {
    labelOffsetX_ = x;
    labelOffsetY_ = y;
    placeLabel();
}

void Button::placeLabel() {
    if (!label_) return;
    const Rectangle box = upSkin_ ? upSkin_->getBounds(this) : Rectangle{};
    label_->setBoxSize(box.width, box.height);
    label_->setPosition(box.x + labelOffsetX_, box.y + labelOffsetY_);
    setChildIndex(label_.get(), numChildren() - 1);
}

void Button::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled_ && touchId_ >= 0) {
        // enabled_ is already false, so release goes straight to Disabled and triggers nothing.
        release(false);
        return;
    }
    setState(enabled_ ? State::Up : State::Disabled);
}

void Button::setMinHitSize(double width, double height) {
    minHitWidth_ = width;
    minHitHeight_ = height;
}

// With an up skin 40 wide at x 0 and a minimum width of 60, the box runs from -10 to 50.
Rectangle Button::hitBox() const {
    const Rectangle up = upSkin_ ? upSkin_->getBounds(this) : Rectangle{};
    const double w = std::max(up.width, minHitWidth_), h = std::max(up.height, minHitHeight_);
    // A larger hit box grows evenly around the up skin.
    return {up.x - (w - up.width) / 2, up.y - (h - up.height) / 2, w, h};
}

DisplayObject* Button::hitTest(const Point& local) {
    if (!visible() || !touchable()) return nullptr;
    // A child that is hit wins; elsewhere in the hit box, such as the margin added by a minimum
    // size, the button itself answers.
    if (DisplayObject* hit = Sprite::hitTest(local)) return hit;
    return hitBox().contains(local.x, local.y) ? this : nullptr;
}

bool Button::isOver(double globalX, double globalY) {
    return hitTest(globalToLocal({globalX, globalY})) != nullptr;
}

void Button::onTouch(TouchEvent& e) {
    for (const Touch& t : e.touches()) {
        if (!contains(t.target)) continue;
        if (t.phase == TouchPhase::Began) {
            // A second finger is ignored while one holds the button.
            if (!enabled_ || touchId_ >= 0) continue;
            touchId_ = t.id;
            setState(State::Down);
        } else if (t.id == touchId_) {
            // Phases other than Began and Moved end the press, and it triggers only if the finger
            // is over the button at that moment.
            const bool over = isOver(t.globalX, t.globalY);
            if (t.phase == TouchPhase::Moved)
                setState(over ? State::Down : State::Up);
            else
                release(over);
        }
    }
}

void Button::release(bool triggered) {
    // Cleared before anything is dispatched, so a listener that disables or removes the button
    // finds no held finger and cannot release it twice.
    touchId_ = -1;
    setState(enabled_ ? State::Up : State::Disabled);
    if (triggered) dispatchEventWith(Event::TRIGGERED);
}

void Button::setState(State s) {
    if (s == state_) return;
    state_ = s;
    showSkin();
    dispatchEventWith(STATE_CHANGE);
}

void Button::showSkin() {
    // Without a down skin the up skin stays in the Down state too, and it also serves for
    // Disabled.
    DisplayObject* want = state_ == State::Down && downSkin_ ? downSkin_ : upSkin_;
    if (upSkin_) upSkin_->setVisible(want == upSkin_);
    if (downSkin_) downSkin_->setVisible(want == downSkin_);
    if (want && want == downSkin_ && upSkin_) {
        // Centred on the up skin's box: per axis, the difference of extents rounded (halves up), then halved.
        const Rectangle up = upSkin_->getBounds(this);
        const Rectangle down = downSkin_->getBounds(this);
        // Widths of 100 and 94.6 differ by 5.4, which rounds to 5 and gives an offset of 2.5.
        const double offX = std::floor(up.width - down.width + 0.5) / 2;
        const double offY = std::floor(up.height - down.height + 0.5) / 2;
        // Moving by the difference of the bounds allows for a skin whose drawing doesn't begin at
        // its own origin, and repeating it changes nothing.
        downSkin_->setPosition(downSkin_->x() + up.x + offX - down.x, downSkin_->y() + up.y + offY - down.y);
    }
}

} // namespace pf
