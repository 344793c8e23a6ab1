#include "spikes/mode/ScorePanel.h"

#include "app/Constants.h"
#include "platform/display/Image.h"
#include "platform/display/Tweens.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

#include <algorithm>
#include <charconv>

ScorePanel::ScorePanel(double radius) : radius_(radius) {
    circle_ = Resources::getImage(Resources::ATLAS, CIRCLE);
    circle_->setPivot(circle_->width() / 2, circle_->height() / 2);
    addChild(circle_.get());

    // The bold face of the player's language: the Latin one has no Chinese or Korean letters.
    pf::TextFormat titleFormat = TextUtils::createTextFormat(Resources::FONT_NOTO_B, TITLE_SIZE, TEXT_COLOR);
    titleFormat.hAlign = pf::HAlign::Center;
    titleFormat.vAlign = pf::VAlign::Top;
    title_ = std::make_unique<pf::TextField>(2 * radius_, TITLE_SIZE * 2, Resources::getText(TITLE_KEY),
                                             titleFormat);
    title_->setPosition(-radius_, -TITLE_TOP);
    title_->setAlpha(0);
    addChild(title_.get());

    pf::TextFormat digitsFormat;
    digitsFormat.font = Resources::FONT_AUDIOWIDE;
    digitsFormat.size = DIGITS_SIZE;
    digitsFormat.color = TEXT_COLOR;
    digitsFormat.hAlign = pf::HAlign::Center;
    digitsFormat.vAlign = pf::VAlign::Center;
    digits_ =
        std::make_unique<pf::TextField>(2 * radius_ - 2 * DIGITS_INSET, DIGITS_HEIGHT, "0", digitsFormat);
    digits_->setAutoScale(true);
    digits_->setWordWrap(false);
    digits_->setPosition(-radius_ + DIGITS_INSET, -radius_ + DIGITS_INSET);
    digits_->setAlpha(DIGITS_ALPHA);
    addChild(digits_.get());
    placeTitleAboveDigits();
}

void ScorePanel::placeTitleAboveDigits() {
    // The digits' line, centred in its tall box, begins well above the centre: a caption hung a fixed
    // distance above the centre sat on the digits. It ends where their line begins instead; a one-digit
    // score, drawn at full size, has the tallest line, and a longer one shrinks to fit below that.
    const double digitsTop = digits_->y() + digits_->textBounds().y;
    title_->setY(std::min(-TITLE_TOP, digitsTop - title_->textBounds().height));
}

ScorePanel::~ScorePanel() {
    pf::Tweens::forgetTarget(title_.get());
}

void ScorePanel::setScore(unsigned score) {
    score_ = score;
    // Digits are written into a buffer on the stack: a score change happens in the middle of play.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, score).ptr;
    digits_->setText(std::string(buffer, end));
}

void ScorePanel::show() {
    fadeTitle(0);
}

void ScorePanel::hide() {
    fadeTitle(HIDDEN_TITLE_ALPHA);
}

void ScorePanel::fadeTitle(double alpha) {
    pf::Tweens::main().removeTweens(title_.get());
    pf::Tweens::main()
        .tween(title_.get(), Constants::getFrameTime(FADE_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Alpha, alpha);
}
