/*
 * Keeps a menu band in step with the day's challenge by asking the services again on a timer. Each
 * refresh compares a change count, then sets visibility, touch and label together. Whether it
 * takes taps depends on two things, a known challenge and the menu being on show, so both
 * setInMenu() and refresh() work it out anew.
 */
#include "spikes/DailyChallengeButton.h"

#include "spikes/Messages.h"
#include "spikes/OnlineMessages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "utils/GameServicesHandler.h"

DailyChallengeButton::DailyChallengeButton(double width, std::function<void()> play)
    : up_(width, HEIGHT, 0xFFFFFF), down_(width, HEIGHT, 0xFFFFFF) {
    up_.setAlpha(BACK_ALPHA);
    down_.setAlpha(DOWN_ALPHA);
    setUpSkin(&up_);
    setDownSkin(&down_);
    setName("menu.daily");
    setClickFunction(std::move(play));
    setVisible(false);
    setTouchable(false);
    refresh();
    refreshCall_ = pf::Tweens::main().delayedCall([this] { refresh(); }, REFRESH_SECONDS, 0);
}

DailyChallengeButton::~DailyChallengeButton() {
    // The repeated call captures this, so it must not outlive the button.
    pf::Tweens::main().remove(refreshCall_);
}

void DailyChallengeButton::setInMenu(bool inMenu) {
    inMenu_ = inMenu;
    setTouchable(shown_.has_value() && inMenu_);
}

void DailyChallengeButton::refresh() {
    pf::DailyChallenge* daily = GameServicesHandler::getInstance().dailyChallenge();
    const unsigned long changes = daily ? daily->changeCount() : 0;
    // The label is laid out only when the count moves; seenAny_ lets the first call through
    // whatever the count is.
    if (seenAny_ && changes == seen_) return;
    seenAny_ = true;
    seen_ = changes;
    shown_ = daily ? daily->today() : std::nullopt;
    setVisible(shown_.has_value());
    setTouchable(shown_.has_value() && inMenu_);
    if (!shown_) return;
    text_ = TextTables::fillPlaceholders(Resources::getText(OnlineMessages::DAILY_PLAY),
                                         Resources::getText(Messages::levelTitle(shown_->level)));
    pf::TextFormat f = TextUtils::createTextFormat(
        TextUtils::adaptFont(TextUtils::FONT_LIGHT, TextTables::getLanguage()), TEXT_SIZE, 0xE7E6DA);
    f.hAlign = pf::HAlign::Center;
    f.vAlign = pf::VAlign::Center;
    setLabel(text_, f);
}
