/*
 * Moves a round from playing to paused, through the count-in and back to playing; a pause during
 * the count-in returns to the card. Two separate stops are involved: the frame switch for the
 * whole game, turned on again at Continue because the count-in needs tweens, and the round's
 * scheduler with the sound, released when the count ends or Menu is chosen.
 */
#include "spikes/RoundPause.h"

#include "spikes/CountIn.h"
#include "spikes/PauseOverlay.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/SoundManager.h"

RoundPause::RoundPause(std::function<void()> toMenu)
    : toMenu_(std::move(toMenu)),
      overlay_(std::make_unique<PauseOverlay>([this] { resume(); }, [this] { chooseMenu(); })),
      countIn_(std::make_unique<CountIn>()) {}

RoundPause::~RoundPause() {
    stopCounting();
}

void RoundPause::switchFrames(bool run) {
    if (frameSwitch_) frameSwitch_(run);
}

void RoundPause::pause() {
    if (phase_ == Phase::Paused) return;
    // During a count-in both are still held, so they are taken only from Playing.
    if (phase_ == Phase::Playing) holdFrames();
    stopCounting();
    phase_ = Phase::Paused;
    overlay_->show();
    switchFrames(false);
}

void RoundPause::resume() {
    if (phase_ != Phase::Paused) return;
    overlay_->hide();
    phase_ = Phase::CountingIn;
    // The count-in runs on the game's tweens while the round's own scheduler still stands.
    switchFrames(true);
    shownDigit_ = COUNT_FROM;
    countIn_->show(shownDigit_);
    // 3 shows at once; the calls at 0.5 and 1 second show 2 and 1, and the third, at 1.5, releases
    // the round.
    countCall_ = pf::Tweens::main().delayedCall([this] { countStep(); }, COUNT_STEP_SECONDS, COUNT_FROM);
}

void RoundPause::countStep() {
    if (--shownDigit_ > 0) {
        countIn_->show(shownDigit_);
        return;
    }
    // The delayed call has run its last repeat and is gone.
    countCall_ = 0;
    countIn_->hide();
    phase_ = Phase::Playing;
    releaseFrames();
}

void RoundPause::stopCounting() {
    if (countCall_) pf::Tweens::main().remove(countCall_);
    countCall_ = 0;
    countIn_->hide();
}

void RoundPause::chooseMenu() {
    if (phase_ != Phase::Paused) return;
    overlay_->hide();
    phase_ = Phase::Playing;
    switchFrames(true);
    releaseFrames();
    if (toMenu_) toMenu_();
}

void RoundPause::holdFrames() {
    heldScheduler_ = EnterFrameManager::current();
    if (heldScheduler_) heldScheduler_->pause();
    SoundManager::getInstance().pause();
}

void RoundPause::releaseFrames() {
    if (heldScheduler_) heldScheduler_->unpause();
    heldScheduler_ = nullptr;
    SoundManager::getInstance().unpause();
}
