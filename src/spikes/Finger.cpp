/*
 * Builds the strip, the hint and the hand as children of a sprite it does not own, then moves the
 * hand with a chain of tweens, each starting the next. The area has to be built before the hint,
 * which takes its height and y from it, and the hand is added last so that it is drawn over both.
 * Starting and stopping work on the same hand and text group.
 */
#include "spikes/Finger.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "platform/ui/ScreenCover.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/StretchedStrip.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "utils/LayoutHelper.h"

#include <algorithm>

namespace {
constexpr double HINT_BAND_ALPHA = 0.5;
constexpr const char* HINT_LANGUAGE = "ru";
} // namespace

Finger::Finger(pf::Sprite& parent) : parent_(parent) {
    buildArea();
    buildHint();
    hand_ = Resources::getImage(Resources::ATLAS, "hand");
    // Without the picture an empty image takes its place, so hand_ is never null for the tweens
    // and hand().
    if (!hand_) hand_ = std::make_unique<pf::Image>();
    hand_->setTouchable(false);
    hand_->setAlpha(0);
    hand_->setPosition(LayoutHelper::adjustX(HAND_LEFT, true), handY());
    parent_.addChild(hand_.get());
}

Finger::~Finger() {
    // The sweep's completion call captures this and the tweens act on members, so they go first.
    pf::Tweens::main().removeTweens(hand_.get());
    pf::Tweens::main().removeTweens(&textGroup_);
}

// The strip hangs from the bottom of the visible part, so the hand over it is measured from there too.
double Finger::handY() {
    return LayoutHelper::adjustY(HAND_Y, false);
}

void Finger::buildArea() {
    const pf::Texture strip = Resources::getTexture(Resources::ATLAS, "fingerArea");
    const double targetWidth = LayoutHelper::adjustFullWidth(AREA_FULL_WIDTH);
    areaHeight_ = strip.height();
    strip_ = std::make_unique<StretchedStrip>(strip, STRETCH_FROM, STRETCH_WIDTH, targetWidth);
    area_.addChild(strip_.get());
    area_.setTouchable(false);
    LayoutHelper::placeDownCenter(area_, targetWidth, Constants::HEIGHT - areaHeight_ - AREA_BOTTOM_MARGIN);
    areaY_ = area_.y();
    parent_.addChild(&area_);
}

void Finger::buildHint() {
    textGroup_.setTouchable(false);
    textGroup_.setAlpha(0);
    parent_.addChild(&textGroup_);
    // In other languages hint_ and band_ stay null and the fades run on an empty group.
    if (TextTables::getLanguage() != HINT_LANGUAGE) return;
    const double boxWidth = HINT_BOX_WIDTH - 2.0 * Constants::SCREEN_X_OFFSET;
    pf::TextFormat f = TextUtils::createTextFormat(Resources::FONT_NOTO_EL, HINT_FONT_SIZE, 0xFFFFFF);
    hint_ = std::make_unique<pf::TextField>(boxWidth, areaHeight_,
                                            Resources::getText(Messages::TUTORIAL_HINT), f);
    hint_->setAutoScale(true);
    hint_->setPosition(LayoutHelper::round((Constants::WIDTH - boxWidth) / 2), areaY_);
    // The text's rectangle is relative to its field, so the band's top is areaY_ plus text.y.
    const pf::Rectangle text = hint_->textBounds();
    band_ = std::make_unique<pf::Quad>(Constants::WIDTH, text.height, 0x000000);
    band_->setAlpha(HINT_BAND_ALPHA);
    // Across the whole screen: on a wide one the band goes on into the side bands.
    pf::ScreenCover::cover(*band_, {0, areaY_ + text.y, double(Constants::WIDTH), text.height},
                           Constants::WIDTH, Constants::HEIGHT);
    // The band goes in first, to lie behind the text.
    textGroup_.addChild(band_.get());
    textGroup_.addChild(hint_.get());
}

void Finger::startAnimation() {
    pf::Tweens& tw = pf::Tweens::main();
    // A restart may come during a sweep or a fade-out, whose tweens would pull against the new
    // ones.
    tw.removeTweens(hand_.get());
    tw.removeTweens(&textGroup_);
    sweeping_ = true;
    hand_->setPosition(LayoutHelper::adjustX(HAND_LEFT, true), handY());
    sweepTo(true);
    tw.tween(&textGroup_, Constants::getFrameTime(TEXT_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(1);
}

void Finger::sweepTo(bool right) {
    pf::Tweens& tw = pf::Tweens::main();
    const double x =
        right ? LayoutHelper::adjustX(HAND_RIGHT, false) : LayoutHelper::adjustX(HAND_LEFT, true);
    tw.tween(hand_.get(), Constants::getFrameTime(SWEEP_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::X, x)
        .onComplete([this, right] {
            // One leg takes 36 frames, then the opposite one begins, until stopAnimation() clears
            // the flag.
            if (sweeping_) sweepTo(!right);
        });
    // The 8-frame fade-in matters on the first leg; on later rightward legs the hand is already
    // opaque.
    if (right) tw.tween(hand_.get(), Constants::getFrameTime(HAND_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(1);
}

void Finger::stopAnimation(bool hideText) {
    pf::Tweens& tw = pf::Tweens::main();
    sweeping_ = false;
    // This ends the sweep where it is, so the hand fades out on the spot.
    tw.removeTweens(hand_.get());
    tw.tween(hand_.get(), Constants::getFrameTime(HAND_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(0);
    // Otherwise the text stays, and a fade-in still under way runs to its end.
    if (hideText) {
        tw.removeTweens(&textGroup_);
        tw.tween(&textGroup_, Constants::getFrameTime(TEXT_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(0);
    }
}
