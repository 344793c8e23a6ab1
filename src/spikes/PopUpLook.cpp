/*
 * Slides a pop-up in from the left and out to the right while its backdrop fades, or places and
 * removes it without motion. Two flags hold the state: shown_ stays true until a slide out has
 * ended, and leaving_ is true during that slide. Every such change first drops the tweens of the
 * band and the backdrop, so an older slide cannot move them afterwards. A slide out ends in
 * finishLeaving, called by the tween or earlier by a subclass that cannot wait.
 */
#include "spikes/PopUpLook.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScreenCover.h"
#include "spikes/Button.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"
#include "utils/LayoutHelper.h"

#include <cmath>

PopUpLook::PopUpLook() : backdrop_(Constants::WIDTH, Constants::HEIGHT, 0x000000) {
    // The rectangle is half dark; its own opacity fades the whole of it in and out.
    backdrop_.setColor(0x000000);
    backdrop_.setAlpha(0);
    // The whole screen is dimmed and kept from touches, a wide screen's side bands too.
    const pf::Rectangle stage{0, 0, double(Constants::WIDTH), double(Constants::HEIGHT)};
    pf::ScreenCover::cover(backdrop_, stage, Constants::WIDTH, Constants::HEIGHT);
    addChild(&backdrop_);
    band_.setY(BAND_TOP);
    addChild(&band_);
    setHitArea(pf::ScreenCover::widen(stage, Constants::WIDTH, Constants::HEIGHT));
}

// The slide's end calls back into this object, so its tweens must go before it does, and so must
// its entry in the manager.
PopUpLook::~PopUpLook() {
    pf::Tweens::main().removeTweens(&band_);
    pf::Tweens::main().removeTweens(&backdrop_);
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
}

pf::TextFormat PopUpLook::blackText(double size) {
    pf::TextFormat f = TextUtils::createTextFormat(Resources::FONT_NOTO_EL, size, 0x000000);
    f.hAlign = pf::HAlign::Center;
    f.vAlign = pf::VAlign::Top;
    return f;
}

std::unique_ptr<Button> PopUpLook::makeButton(const std::string& text) {
    auto b = std::make_unique<Button>();
    pf::TextField probe(Constants::WIDTH, 200, text, blackText(BUTTON_FONT_SIZE));
    const double h = std::round(probe.textBounds().height + BUTTON_PADDING);
    // The band reaches across the visible part only, so the whole button is on the screen.
    const double w = LayoutHelper::adjustFullWidth(Constants::WIDTH);
    // Each button adds two quads, the up skin and then the pressed one, so the last two entries
    // belong to this button. Growing the vector moves only the owning pointers; the quads given to
    // earlier buttons stay where they are.
    for (pf::Rgb colour : {LIGHT, PRESSED})
        skins_.push_back(std::make_unique<pf::Quad>(w, h, colour));
    b->setUpSkin(skins_[skins_.size() - 2].get());
    b->setDownSkin(skins_.back().get());
    b->setX(Constants::SCREEN_X_OFFSET);
    pf::TextFormat f = blackText(BUTTON_FONT_SIZE);
    f.vAlign = pf::VAlign::Center;
    b->setLabel(text, f);
    return b;
}

void PopUpLook::comeIn(std::function<void()> arrived) {
    pf::Tweens& tw = pf::Tweens::main();
    tw.removeTweens(&band_);
    tw.removeTweens(&backdrop_);
    leaving_ = false;
    shown_ = true;
    backdrop_.setAlpha(0);
    band_.setX(-static_cast<double>(Constants::WIDTH));
    // A pop-up brought back during its slide out is still with the manager and must not be added
    // twice.
    if (!pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().addPopUp(this, true, false);
    tw.tween(&backdrop_, SLIDE_SECONDS, pf::Ease::EaseOut).fadeTo(BACKDROP_FILL);
    auto& t = tw.tween(&band_, SLIDE_SECONDS, pf::Ease::EaseOut).animate(pf::Tween::Prop::X, 0);
    if (arrived) t.onComplete(std::move(arrived));
}

void PopUpLook::leave(std::function<void()> gone) {
    // A second call during the slide is ignored along with its `gone`, so the first caller's end
    // is the one that runs.
    if (!shown_ || leaving_) return;
    pf::Tweens& tw = pf::Tweens::main();
    leaving_ = true;
    gone_ = std::move(gone);
    tw.removeTweens(&band_);
    tw.removeTweens(&backdrop_);
    tw.tween(&backdrop_, SLIDE_SECONDS, pf::Ease::EaseOut).fadeTo(0);
    tw.tween(&band_, SLIDE_SECONDS, pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::X, Constants::WIDTH)
        .onComplete([this] { finishLeaving(); });
}

void PopUpLook::finishLeaving() {
    if (!leaving_) return;
    pf::Tweens::main().removeTweens(&band_);
    pf::Tweens::main().removeTweens(&backdrop_);
    leaving_ = false;
    shown_ = false;
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
    // The flags are settled and gone_ is emptied before the call, so the end may show this pop-up
    // again without its new state being overwritten.
    auto gone = std::move(gone_);
    gone_ = nullptr;
    if (gone) gone();
}

void PopUpLook::appearAtOnce() {
    pf::Tweens::main().removeTweens(&band_);
    pf::Tweens::main().removeTweens(&backdrop_);
    leaving_ = false;
    shown_ = true;
    // The end of a slide out that is cut off here is dropped, not run.
    gone_ = nullptr;
    backdrop_.setAlpha(BACKDROP_FILL);
    band_.setX(0);
    if (!pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().addPopUp(this, true, false);
}

void PopUpLook::goAtOnce() {
    pf::Tweens::main().removeTweens(&band_);
    pf::Tweens::main().removeTweens(&backdrop_);
    leaving_ = false;
    shown_ = false;
    gone_ = nullptr;
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
}
