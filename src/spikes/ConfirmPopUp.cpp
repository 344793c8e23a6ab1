/*
 * Lays out a question with two buttons under it and runs the caller's function only after a yes.
 * ask stores that function and brings the pop-up in; either button goes through answer, which
 * starts the leaving and passes the function along to run at its end.
 */
#include "spikes/ConfirmPopUp.h"

#include "app/Constants.h"
#include "spikes/Button.h"
#include "spikes/Resources.h"

#include <cmath>

ConfirmPopUp::ConfirmPopUp(const std::string& question, const std::string& confirm, const std::string& cancel)
    : light_(Constants::WIDTH, 0, LIGHT),
      question_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, TEXT_HEIGHT,
                Resources::getText(question), blackText(TEXT_FONT_SIZE)) {
    question_.setAutoScale(true);
    question_.setWordWrap(true);
    question_.setTouchable(false);
    question_.setX(Constants::SCREEN_X_OFFSET);
    band().addChild(&light_);
    band().addChild(&question_);
    confirm_ = makeButton(Resources::getText(confirm));
    cancel_ = makeButton(Resources::getText(cancel));
    confirm_->setClickFunction([this] { answer(true); });
    cancel_->setClickFunction([this] { answer(false); });
    // The rest is stacked from the measured text: a height of 100 gives a light of 108 and the
    // first button at 138.
    const double textHeight = question_.textBounds().height;
    light_.setSize(Constants::WIDTH, textHeight + BAND_EXTRA);
    confirm_->setY(std::round(textHeight + BAND_EXTRA + BUTTON_GAP));
    cancel_->setY(std::round(confirm_->y() + confirm_->hitBox().height + BUTTON_GAP));
    band().addChild(confirm_.get());
    band().addChild(cancel_.get());
}

ConfirmPopUp::~ConfirmPopUp() = default;

void ConfirmPopUp::ask(std::function<void()> confirmed) {
    finishLeaving();
    confirmed_ = std::move(confirmed);
    setTouchable(true);
    comeIn();
}

void ConfirmPopUp::answer(bool yes) {
    // A second press while the pop-up is leaving is ignored, so one question gets one answer.
    if (isLeaving()) return;
    auto then = yes ? std::move(confirmed_) : nullptr;
    // A moved-from std::function has an unspecified value, so it is cleared explicitly.
    confirmed_ = nullptr;
    leave([then = std::move(then)] {
        if (then) then();
    });
}
