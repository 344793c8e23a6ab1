/*
 * Runs the second-chance offer and brings its outcome to the callback given to init(). init()
 * comes first, then show(), which opens the offer and starts the countdown once the band is in.
 * The buttons, a touch on the band and the countdown end in leaveAs(), which clears open_ so that
 * a later choice does nothing. Declining answers at once, running out answers after the band has
 * left, and choosing the video leaves the answer to the video's callbacks.
 */
#include "spikes/SavePopUp.h"

#include "app/Constants.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tweens.h"
#include "spikes/Button.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/SecondChanceHost.h"
#include "spikes/Sounds.h"
#include "utils/LayoutHelper.h"
#include "utils/sound/SoundManager.h"

#include <string>

SavePopUp::SavePopUp(SecondChanceHost& game)
    : game_(game), light_(Constants::WIDTH, 0, LIGHT),
      message_(Constants::WIDTH, 120, Resources::getText(Messages::SAVE_ME_TEXT),
               blackText(MESSAGE_FONT_SIZE)) {
    message_.setAutoScale(true);
    message_.setTouchable(false);
    band().addChild(&light_);
    band().addChild(&message_);
    const pf::Texture skin = Resources::getTexture(Resources::ATLAS, "balls/1");
    ballKeeper_.setTexture(skin);
    ballKeeper_.setVisible(false);
    ball_.setTexture(skin);
    ballArea_.addChild(&ballKeeper_);
    ballArea_.addChild(&ball_);
    ballArea_.setTouchable(false);
    band().addChild(&ballArea_);
    watch_ = makeButton(Resources::getText(Messages::SAVE_ME_WATCH_AD));
    watch_->setClickFunction([this] { watch(); });
    noThanks_ = makeButton(Resources::getText(Messages::SAVE_ME_NO_THANKS));
    noThanks_->setClickFunction([this] { decline(); });
    band().addChild(watch_.get());
    band().addChild(noThanks_.get());
    // The whole band works as the watch button; the message and the ball on it are untouchable, so
    // they don't take the touch.
    light_.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event& e) {
        if (static_cast<pf::TouchEvent&>(e).getTouch(&light_, pf::TouchPhase::Ended)) watch();
    });
    layout();
}

SavePopUp::~SavePopUp() {
    // The countdown's tween targets ball_ and its callback captures this, so it must not outlive
    // the pop-up.
    pf::Tweens::main().removeTweens(&ball_);
}

void SavePopUp::layout() {
    const double messageHeight = message_.textBounds().height;
    message_.setY(MESSAGE_TOP);
    // Measured on the hidden twin, which the countdown doesn't scale. The pivot in the middle
    // makes the ball shrink towards its centre.
    const double w = ballKeeper_.localBounds().width, h = ballKeeper_.localBounds().height;
    ballArea_.setPosition(LayoutHelper::round((Constants::WIDTH - w) / 2),
                          MESSAGE_TOP + messageHeight + BALL_GAP);
    ball_.setPivot(w / 2, h / 2);
    ball_.setPosition(w / 2, h / 2);
    const double ballBottom = ballArea_.y() + h;
    light_.setSize(Constants::WIDTH, ballBottom + BAND_BELOW_BALL);
    watch_->setY(ballBottom + WATCH_GAP);
    noThanks_->setY(watch_->y() + watch_->hitBox().height + NO_THANKS_GAP);
}

void SavePopUp::init(unsigned ballId, std::function<void(bool)> callback) {
    // A leave ends in answer(false), so an earlier one has to be finished before the new callback
    // is stored, or it would decline the new offer.
    finishLeaving();
    callback_ = std::move(callback);
    const pf::Texture skin = Resources::getTexture(Resources::ATLAS, "balls/" + std::to_string(ballId));
    if (skin.source()) {
        ball_.setTexture(skin);
        ballKeeper_.setTexture(skin);
    }
    layout();
}

void SavePopUp::show() {
    ball_.setScale(1);
    // The offer takes its answer from the moment it appears: a player quick enough to choose while the
    // band still slides in is answered like any other. The countdown waits for the band to arrive.
    open_ = true;
    setTouchable(true);
    comeIn([this] { countdownStep(); });
}

void SavePopUp::countdownStep() {
    if (!open_) return;
    const double scale = ball_.scaleX();
    // The scale runs 1, 0.8, 0.6, 0.4, 0.2, 0. The threshold lies just under 0.2 so that rounding
    // in the subtractions can't cut off the fifth step.
    if (scale < GONE_SCALE) {
        leaveAs(Outcome::Declined);
        return;
    }
    if (scale == 1) SoundManager::getInstance().playSound(Sounds::SECOND_CHANCE);
    pf::Tweens::main()
        .tween(&ball_, STEP_SECONDS, pf::Ease::EaseInOutBack)
        .scaleTo(scale - STEP_SCALE)
        .onComplete([this] { countdownStep(); });
}

void SavePopUp::watch() {
    if (!open_) return;
    // A copy, because leaveAs() clears callback_ while the video still has to answer.
    auto cb = callback_;
    game_.showRewardedVideo(
        [cb] {
            if (cb) cb(true);
        },
        [cb] {
            if (cb) cb(false);
        });
    game_.sendSaveEvent();
    leaveAs(Outcome::VideoChosen);
}

void SavePopUp::decline() {
    if (!open_) return;
    leaveAs(Outcome::Declined);
    // Answers now instead of after the leave, whose own answer(false) then finds no callback.
    answer(false);
}

void SavePopUp::answer(bool value) {
    // Emptied before the call, so a second answer does nothing and a callback that sets up a new
    // offer doesn't lose the new callback.
    auto cb = std::move(callback_);
    callback_ = nullptr;
    if (cb) cb(value);
}

void SavePopUp::leaveAs(Outcome outcome) {
    open_ = false;
    SoundManager::getInstance().stopSound(Sounds::SECOND_CHANCE);
    pf::Tweens::main().removeTweens(&ball_);
    if (outcome == Outcome::VideoChosen) callback_ = nullptr; // the video's close gives the answer
    setTouchable(false);
    leave([this] { answer(false); });
}
