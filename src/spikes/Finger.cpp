#include "spikes/Finger.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "utils/LayoutHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double HINT_BAND_ALPHA = 0.5;
constexpr const char* HINT_LANGUAGE = "ru";
} // namespace

Finger::Finger(pf::Sprite& parent) : parent_(parent) {
    buildArea();
    buildHint();
    hand_ = Resources::getImage(Resources::ATLAS, "hand");
    if (!hand_) hand_ = std::make_unique<pf::Image>();
    hand_->setTouchable(false);
    hand_->setAlpha(0);
    hand_->setPosition(LayoutHelper::adjustX(HAND_LEFT, true), HAND_Y);
    parent_.addChild(hand_.get());
}

Finger::~Finger() {
    pf::Tweens::main().removeTweens(hand_.get());
    pf::Tweens::main().removeTweens(&textGroup_);
}

void Finger::buildArea() {
    // A nine-slice picture with one stretching column, composed once into a picture of its own: drawn as
    // separate slices, the joins would show as hairlines on the translucent strip.
    const pf::Texture strip = Resources::getTexture(Resources::ATLAS, "fingerArea");
    const double targetWidth = LayoutHelper::adjustFullWidth(AREA_FULL_WIDTH);
    areaHeight_ = strip.height();
    if (strip.source() && !strip.source()->pixels().empty()) {
        const pf::TextureSource& atlas = *strip.source();
        const pf::Rectangle r = strip.pixelRegion();
        const double d = atlas.density();
        const int sx = int(r.x), sy = int(r.y), sw = int(r.width), sh = int(r.height);
        const int left = int(STRETCH_FROM * d), column = std::max(1, int(STRETCH_WIDTH * d));
        const int right = std::max(0, sw - left - column);
        const int width = std::max(left + right, int(std::lround(targetWidth * d)));
        std::vector<std::uint8_t> pixels(size_t(width) * sh * 4);
        for (int y = 0; y < sh; ++y) {
            const std::uint8_t* row = atlas.pixels().data() + (size_t(sy + y) * atlas.pixelWidth() + sx) * 4;
            std::uint8_t* out = pixels.data() + size_t(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                int from;
                if (x < left) from = x;
                else if (x >= width - right) from = sw - (width - x);
                else from = left + column / 2; // the middle of the stretching column
                std::memcpy(out + size_t(x) * 4, row + size_t(from) * 4, 4);
            }
        }
        stripPixels_ = std::make_unique<pf::TextureSource>(width, sh, d, std::move(pixels));
        stripImage_ = std::make_unique<pf::Image>(pf::Texture(stripPixels_.get()));
        area_.addChild(stripImage_.get());
    }
    area_.setTouchable(false);
    LayoutHelper::placeDownCenter(area_, targetWidth, Constants::HEIGHT - areaHeight_ - AREA_BOTTOM_MARGIN);
    areaY_ = area_.y();
    parent_.addChild(&area_);
}

void Finger::buildHint() {
    textGroup_.setTouchable(false);
    textGroup_.setAlpha(0);
    parent_.addChild(&textGroup_);
    if (TextTables::getLanguage() != HINT_LANGUAGE) return;
    const double boxWidth = HINT_BOX_WIDTH - 2.0 * Constants::SCREEN_X_OFFSET;
    pf::TextFormat f = TextUtils::createTextFormat(Resources::FONT_NOTO_EL, HINT_FONT_SIZE, 0xFFFFFF);
    hint_ = std::make_unique<pf::TextField>(boxWidth, areaHeight_, Resources::getText(Messages::TUTORIAL_HINT), f);
    hint_->setAutoScale(true);
    hint_->setPosition(LayoutHelper::round((Constants::WIDTH - boxWidth) / 2), areaY_);
    const pf::Rectangle text = hint_->textBounds();
    band_ = std::make_unique<pf::Quad>(Constants::WIDTH, text.height, 0x000000);
    band_->setAlpha(HINT_BAND_ALPHA);
    band_->setY(areaY_ + text.y);
    textGroup_.addChild(band_.get());
    textGroup_.addChild(hint_.get());
}

void Finger::startAnimation() {
    pf::Tweens& tw = pf::Tweens::main();
    tw.removeTweens(hand_.get());
    tw.removeTweens(&textGroup_);
    sweeping_ = true;
    hand_->setPosition(LayoutHelper::adjustX(HAND_LEFT, true), HAND_Y);
    sweepTo(true);
    tw.tween(&textGroup_, Constants::getFrameTime(TEXT_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(1);
}

void Finger::sweepTo(bool right) {
    pf::Tweens& tw = pf::Tweens::main();
    const double x = right ? LayoutHelper::adjustX(HAND_RIGHT, false) : LayoutHelper::adjustX(HAND_LEFT, true);
    tw.tween(hand_.get(), Constants::getFrameTime(SWEEP_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::X, x)
        .onComplete([this, right] {
            if (sweeping_) sweepTo(!right);
        });
    if (right) tw.tween(hand_.get(), Constants::getFrameTime(HAND_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(1);
}

void Finger::stopAnimation(bool hideText) {
    pf::Tweens& tw = pf::Tweens::main();
    sweeping_ = false;
    tw.removeTweens(hand_.get());
    tw.tween(hand_.get(), Constants::getFrameTime(HAND_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(0);
    if (hideText) {
        tw.removeTweens(&textGroup_);
        tw.tween(&textGroup_, Constants::getFrameTime(TEXT_FADE_FRAMES), pf::Ease::EaseOut).fadeTo(0);
    }
}
