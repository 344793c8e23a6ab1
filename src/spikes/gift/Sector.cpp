/*
 * Plays a sector's win animation, one numbered step at a time, and reports its end. animate resets
 * the counter and registers step with the frame manager; step sets the picture's look and the
 * border and coin frames for the current count. The coin frames decide the length: when they run
 * out, finish restores the picture and calls back.
 */
#include "spikes/gift/Sector.h"

#include "spikes/Resources.h"
#include "utils/EnterFrameManager.h"

// Steps 5 to 8 give k = 1 to 4, ending at scale 0.915 and brightness 0.65. Steps 9 to 13 give k =
// 1 to 5 and add 0.085 and take off 0.65, which lands exactly on the resting look. Change one step
// size or range and the picture jumps at step 14.
Sector::Look Sector::getLook(unsigned step) {
    if (step >= SINK_FROM && step <= SINK_TO) {
        const double k = step - (SINK_FROM - 1);
        return {1 - SINK_SCALE_STEP * k, SINK_BRIGHTNESS_STEP * k};
    }
    if (step > SINK_TO && step <= RISE_TO) {
        const Look deepest = getLook(SINK_TO);
        const double k = step - SINK_TO;
        return {deepest.scale + RISE_SCALE_STEP * k, deepest.brightness - RISE_BRIGHTNESS_STEP * k};
    }
    return {};
}

Sector::Sector(unsigned coins, const pf::Texture& picture) : coins_(coins) {
    setPicture(picture);
    addChild(&picture_);
    setPivot(PIVOT_X, PIVOT_Y);
    stepFunction_.set([this] { step(); });
}

Sector::~Sector() = default;

void Sector::setPicture(const pf::Texture& picture) {
    picture_.setTexture(picture, true);
}

void Sector::animate(Callback callback) {
    if (pf::Sprite* wheel = parent()) wheel->setChildIndex(this, 0);
    callback_ = std::move(callback);
    counter_ = 0;
    animating_ = true;

    border_ = std::make_unique<FrameAnimation>(Resources::getTextures(Resources::ATLAS, BORDER_FRAMES),
                                               ANIMATION_FPS);
    border_->setPosition(BORDER_X, BORDER_Y);
    border_->setScale(BORDER_SCALE);
    border_->setTouchable(false);
    addChild(border_.get());
    coin_ = std::make_unique<FrameAnimation>(Resources::getTextures(Resources::ATLAS, COIN_FRAMES),
                                             ANIMATION_FPS);
    coin_->setPosition(COIN_X, COIN_Y);
    coin_->setTouchable(false);
    addChild(coin_.get());

    if (EnterFrameManager* frames = EnterFrameManager::current()) {
        frames->addFunction(ANIMATION_FPS, &stepFunction_);
    } else {
        // Without a frame scheduler nothing would ever step: run the whole animation now.
        while (animating_)
            step();
    }
}

void Sector::step() {
    if (!animating_) return;
    const unsigned c = counter_;
    const Look look = getLook(c);
    picture_.setScale(look.scale);
    // Scaled about its corner, the picture is moved back by half of what it lost, staying about centred.
    picture_.setPosition(picture_.width() * (1 - look.scale) / 2, picture_.height() * (1 - look.scale) / 2);
    picture_.setBrightness(look.brightness);

    if (border_) {
        if (c < border_->getLength())
            border_->showFrame(c);
        else
            border_.reset();
    }
    if (coin_) {
        if (c < coin_->getLength()) {
            coin_->showFrame(c);
        } else {
            // With N coin frames, steps 0 to N - 1 show them and step N ends here. The return
            // matters: the callback may have restarted the animation, and counting on would skip
            // its frame 0.
            finish();
            return;
        }
    }
    ++counter_;
}

void Sector::finish() {
    animating_ = false;
    // Unregistered before the callback runs, so that an animation started there keeps its own
    // registration.
    EnterFrameManager::forgetEverywhere(&stepFunction_);
    border_.reset();
    coin_.reset();
    picture_.setScale(1);
    picture_.setPosition(0, 0);
    picture_.setBrightness(0);
    // The callback may start another animation of this sector: hand it over before calling.
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(*this);
}
