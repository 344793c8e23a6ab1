/*
 * Shows a digit centred on a point, by default the middle of the screen, as a pop-up that takes no
 * touches. show and hide may be repeated, since both ask the pop-up manager whether it is already
 * up.
 */
#include "spikes/CountIn.h"

#include "app/Constants.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

#include <string>

CountIn::CountIn() : digit_(DIGIT_BOX, DIGIT_BOX) {
    pf::TextFormat f = TextUtils::createTextFormat(Resources::FONT_NOTO_EL, DIGIT_FONT_SIZE, DIGIT_COLOR);
    f.hAlign = pf::HAlign::Center;
    f.vAlign = pf::VAlign::Center;
    digit_.setFormat(f);
    digit_.setTouchable(false);
    digit_.setAlpha(DIGIT_ALPHA);
    centreOn(Constants::WIDTH / 2.0, Constants::HEIGHT / 2.0);
    addChild(&digit_);
    setTouchable(false);
}

// Leaves the manager before the object goes, in case hide was not called.
CountIn::~CountIn() {
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
}

void CountIn::centreOn(double x, double y) {
    // The position is the box's top left corner, hence half a box back from the centre.
    digit_.setPosition(x - DIGIT_BOX / 2, y - DIGIT_BOX / 2);
}

void CountIn::show(int digit) {
    digit_.setText(std::to_string(digit));
    shown_ = true;
    if (!pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().addPopUp(this, false, false);
}

void CountIn::hide() {
    shown_ = false;
    if (pf::PopUpManager::main().isPopUp(this)) pf::PopUpManager::main().removePopUp(this);
}
