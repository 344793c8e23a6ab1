/*
 * Shows a coin picture beside a balance that starts at the coin manager's value and then follows
 * its refresh events. Each event's change goes to the counter, which calls setValue for every
 * number it shows, and that updates the text and the centring. The listener captures this, so the
 * destructor has to remove it.
 */
#include "spikes/CoinPanel.h"

#include "spikes/CoinManager.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"

#include <cmath>
#include <string>

namespace {
constexpr double LABEL_WIDTH = 300;
constexpr double LABEL_HEIGHT = 60;

} // namespace

CoinPanel::CoinPanel()
    : label_(LABEL_WIDTH, LABEL_HEIGHT, "",
             TextUtils::createTextFormat(Resources::FONT_NOTO_EL, FONT_SIZE, TEXT_COLOR)) {
    coin_ = Resources::getImage(Resources::ATLAS, "coin");
    // An empty image stands in for a missing picture, so the calls below have an object.
    if (!coin_) coin_ = std::make_unique<pf::Image>();
    coin_->setFrameSize(COIN_SIZE, COIN_SIZE);
    coin_->setY((LABEL_HEIGHT - COIN_SIZE) / 2);
    addChild(coin_.get());
    pf::TextFormat f = label_.format();
    f.hAlign = pf::HAlign::Left;
    label_.setFormat(f);
    label_.setX(COIN_SIZE + LABEL_GAP);
    addChild(&label_);
    setTouchable(false);

    CoinManager& coins = CoinManager::getInstance();
    counter_.reset(static_cast<std::int64_t>(coins.getCoins()));
    listener_ = coins.addEventListener(CoinManager::EVENT_REFRESH, [this](pf::Event& e) {
        onCoinsChanged(static_cast<std::int64_t>(e.data()));
    });
}

CoinPanel::~CoinPanel() {
    CoinManager::getInstance().removeEventListener(listener_);
}

void CoinPanel::setValue(std::int64_t value) {
    label_.setText(std::to_string(value));
    recenter();
}

void CoinPanel::centerOn(double x) {
    centerX_ = x;
    recenter();
}

// Does nothing until centerOn has given a centre. The position is rounded to a whole number:
// centre 320 and width 145 give 248.
void CoinPanel::recenter() {
    // A count that gains or loses a digit changes the width; the panel stays centred through it.
    if (centerX_) setX(std::floor(*centerX_ - contentWidth() / 2 + 0.5));
}

double CoinPanel::contentWidth() {
    return COIN_SIZE + LABEL_GAP + label_.textBounds().width;
}

void CoinPanel::onCoinsChanged(std::int64_t delta) {
    counter_.change(delta);
}
