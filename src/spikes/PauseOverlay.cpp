#include "spikes/PauseOverlay.h"

#include "app/Constants.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Button.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"

#include <cmath>

PauseOverlay::PauseOverlay(std::function<void()> continued, std::function<void()> toMenu)
    : light_(Constants::WIDTH, 0, LIGHT),
      title_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, TITLE_HEIGHT,
             Resources::getText(Messages::PAUSED), blackText(TITLE_FONT_SIZE)) {
    title_.setAutoScale(true);
    title_.setTouchable(false);
    title_.setX(Constants::SCREEN_X_OFFSET);
    band().addChild(&light_);
    band().addChild(&title_);
    continue_ = makeButton(Resources::getText(Messages::PAUSE_CONTINUE));
    menu_ = makeButton(Resources::getText(Messages::PAUSE_MENU));
    continue_->setClickFunction(std::move(continued));
    menu_->setClickFunction(std::move(toMenu));
    const double textHeight = title_.textBounds().height;
    // The title's box ends with its band, so nothing of it reaches over the buttons.
    title_.setBoxSize(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, textHeight + BAND_EXTRA);
    light_.setSize(Constants::WIDTH, textHeight + BAND_EXTRA);
    continue_->setY(std::round(textHeight + BAND_EXTRA + BUTTON_GAP));
    menu_->setY(std::round(continue_->y() + continue_->hitBox().height + BUTTON_GAP));
    band().addChild(continue_.get());
    band().addChild(menu_.get());
}

PauseOverlay::~PauseOverlay() = default;

void PauseOverlay::show() {
    appearAtOnce();
    // The pop-up layer follows its stack at the next tween step, which a held game does not take.
    pf::PopUpManager::main().flush();
}

void PauseOverlay::hide() {
    goAtOnce();
}
