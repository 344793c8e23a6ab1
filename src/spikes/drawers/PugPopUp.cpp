#include "spikes/drawers/PugPopUp.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Resources.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double PI = 3.141592653589793;
constexpr double CENTER_X = Constants::WIDTH / 2.0;
constexpr double CENTER_Y = Constants::HEIGHT / 2.0;

void centrePivot(pf::Image& image) {
    const pf::Rectangle b = image.localBounds();
    image.setPivot(b.width / 2, b.height / 2);
    image.setPosition(CENTER_X, CENTER_Y);
    image.setTouchable(false);
}

} // namespace

PugPopUp::PugPopUp() : back_(Constants::WIDTH, Constants::HEIGHT, 0x000000) {
    back_.setAlpha(BACK_ALPHA);
    addChild(&back_);
    const double w = Resources::getTexture(Resources::ATLAS, PICTURE).width();
    radius_ = std::min((Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET) / 2 - w / 3, CIRCLE_R - w / 2);
    // Point 0 is one step clockwise from straight above the centre, point 14 straight above it.
    const double a0 = 2 * PI / SMALL_COUNT - PI / 2;
    for (int k = 0; k < SMALL_COUNT; ++k) {
        auto& image = small_[static_cast<std::size_t>(k)];
        image = Resources::getImage(Resources::ATLAS, PICTURE);
        centrePivot(*image);
        image->setScale(SMALL_SCALE);
        image->setVisible(false);
        addChild(image.get());
        smallSpin_[static_cast<std::size_t>(k)].image = image.get();
        const double a = a0 + 2 * PI * k / SMALL_COUNT;
        targets_[static_cast<std::size_t>(k)] = {CENTER_X + radius_ * std::cos(a),
                                                 CENTER_Y + radius_ * std::sin(a)};
    }
    big_ = Resources::getImage(Resources::ATLAS, PICTURE);
    centrePivot(*big_);
    addChild(big_.get());
    bigSpin_.image = big_.get();
}

PugPopUp::~PugPopUp() {
    // Images and the pop-up itself drop their own tweens as they go; the layer forgets a pop-up destroyed.
    if (running_) pf::PopUpManager::main().removePopUp(this);
    removeChildren();
}

void PugPopUp::show() {
    if (running_) return;
    running_ = true;
    bigSpin_.angle = 0;
    big_->setRotation(0);
    for (Spinner& s : smallSpin_) {
        s.angle = 0;
        s.image->setRotation(0);
        s.image->setPosition(CENTER_X, CENTER_Y);
        s.image->setVisible(false);
    }
    setAlpha(0);
    pf::PopUpManager::main().addPopUp(this, true, false);
    // Every step is laid on one timeline from the start, in the order the steps run, so no step loses
    // the rest of a frame waiting for the one before: the show lasts its 6.7 s to the frame.
    pf::Tweens& tweens = pf::Tweens::main();
    double at = 0;
    tweens.tween(this, FADE_TIME, pf::Ease::EaseOut).fadeTo(1);
    at += FADE_TIME;
    spin(bigSpin_, SPIN_UP_TIME, pf::Ease::EaseIn, SPIN_UP_ANGLE).setDelay(at);
    at += SPIN_UP_TIME;
    spin(bigSpin_, SPIN_ON_TIME, pf::Ease::Linear, SPIN_ON_ANGLE).setDelay(at).onStart([this] {
        for (auto& image : small_)
            image->setVisible(true);
    });
    for (int k = 0; k < SMALL_COUNT; ++k) {
        const pf::Point to = targets_[static_cast<std::size_t>(k)];
        spin(smallSpin_[static_cast<std::size_t>(k)], FLIGHT_TIME, pf::Ease::EaseOut, SPIN_UP_ANGLE)
            .moveTo(to.x, to.y)
            .setDelay(at + k * FLIGHT_TIME);
    }
    at += SPIN_ON_TIME;
    spin(bigSpin_, SPIN_BACK_TIME, pf::Ease::EaseOut, SPIN_BACK_ANGLE).setDelay(at);
    at += SPIN_BACK_TIME + PAUSE_TIME;
    for (Spinner& s : smallSpin_)
        spin(s, FLIGHT_TIME, pf::Ease::EaseOut, SPIN_BACK_ANGLE).moveTo(CENTER_X, CENTER_Y).setDelay(at);
    at += FLIGHT_TIME;
    tweens.tween(this, FADE_TIME, pf::Ease::EaseOut)
        .fadeTo(0)
        .setDelay(at)
        .onStart([this] {
            for (auto& image : small_)
                image->setVisible(false);
        })
        .onComplete([this] {
            pf::PopUpManager::main().removePopUp(this);
            running_ = false;
        });
}

pf::Tween& PugPopUp::spin(Spinner& s, double duration, pf::Ease ease, double angle) {
    // The angle is kept apart from the image's own, which stays within one turn: a tween that read the
    // image's angle would lose the turns already made.
    return pf::Tweens::main()
        .tween(s.image, duration, ease)
        .animate([&s] { return s.angle; },
                 [&s](double v) {
                     s.angle = v;
                     s.image->setRotation(v);
                 },
                 angle);
}
