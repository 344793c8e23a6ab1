#include "spikes/Tutorial2.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/StageLayers.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

namespace {
constexpr double DARK_FILL = 0.5;
constexpr pf::Rgb LIGHT = 0xE7E6DA;
constexpr double MAX_TEXT_HEIGHT = 400;
} // namespace

Tutorial2::Tutorial2()
    : dark_(Constants::WIDTH, DARK_HEIGHT, 0x000000), band_(Constants::WIDTH, 0, LIGHT),
      text_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET - 2 * SIDE_INSET, MAX_TEXT_HEIGHT,
            Resources::getText(pf::DeviceInfo::get().hasTouchScreen() ? Messages::TUTORIAL_TEXT
                                                                      : Messages::TUTORIAL_TEXT_MOUSE),
            TextUtils::createTextFormat(Resources::FONT_NOTO_EL, FONT_SIZE, 0x000000)) {
    dark_.setAlpha(DARK_FILL);
    // Beside and above the stage the screen darkens too: a wide screen's side bands must not stay bright.
    pf::ScreenCover::cover(dark_, {0, 0, double(Constants::WIDTH), DARK_HEIGHT}, Constants::WIDTH,
                           Constants::HEIGHT);
    addChild(&dark_);
    pf::TextFormat f = text_.format();
    f.hAlign = pf::HAlign::Center;
    f.vAlign = pf::VAlign::Top;
    text_.setFormat(f);
    text_.setAutoScale(true);
    text_.setWordWrap(true);
    // The box is as high as its text, placed so the text ends on the dark area's lower edge.
    const double h = text_.textBounds().height;
    text_.setBoxSize(text_.boxWidth(), h);
    text_.setPosition(Constants::SCREEN_X_OFFSET + SIDE_INSET, DARK_HEIGHT - h);
    text_.setTouchable(false);
    band_.setSize(Constants::WIDTH, h + BAND_EXTRA);
    band_.setY(text_.y());
    addChild(&band_);
    addChild(&text_);
}

Tutorial2::~Tutorial2() {
    pf::Tweens::main().removeTweens(this);
    removeFromParent();
}

bool Tutorial2::isOnScreen() const {
    return parent() == &pf::StageLayers::main().hints();
}

void Tutorial2::show(bool forced) {
    pf::Tweens::main().removeTweens(this);
    setTouchable(true);
    setAlpha(0);
    if (!isOnScreen()) pf::StageLayers::main().hints().addChild(this);
    if (forced)
        setAlpha(1);
    else
        pf::Tweens::main().tween(this, FADE_SECONDS, pf::Ease::EaseOut).fadeTo(1);
}

void Tutorial2::hide() {
    // While it fades the overlay no longer stands between the finger and the figure.
    setTouchable(false);
    pf::Tweens::main().removeTweens(this);
    pf::Tweens::main().tween(this, FADE_SECONDS, pf::Ease::EaseOut).fadeTo(0).onComplete([this] {
        if (isOnScreen()) removeFromParent();
    });
}
