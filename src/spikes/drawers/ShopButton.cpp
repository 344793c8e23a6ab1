/*
 * Lays out the coin row and keeps its number in step with the coin manager. The balance is read
 * once at construction; after that, refresh events bring differences, which go through the counter
 * and come back as values to show. Each value is written to the normal and the pressed look alike,
 * and each look is centred again for the new text width.
 */
#include "spikes/drawers/ShopButton.h"

#include "spikes/CoinManager.h"
#include "spikes/Resources.h"

#include <cmath>
#include <string>

namespace {

constexpr double VALUE_BOX_WIDTH = 240;

} // namespace

// With noPlus the pressed face is never built and its pointers stay null, so code that walks both
// faces has to check them.
ShopButton::ShopButton(double drawerWidth, bool noPlus) : width_(drawerWidth), noPlus_(noPlus) {
    CoinManager& coins = CoinManager::getInstance();
    up_ = buildFace();
    setUpSkin(up_.look.get());
    if (!noPlus_) {
        // The pressed look is the whole normal look a little smaller; the button centres it.
        down_ = buildFace();
        downFrame_ = std::make_unique<Look>();
        down_.look->setScale(DOWN_SCALE);
        downFrame_->addChild(down_.look.get());
        setDownSkin(downFrame_.get());
    }
    counter_.reset(static_cast<std::int64_t>(coins.getCoins()));
    listener_ = coins.addEventListener(CoinManager::EVENT_REFRESH, [this](pf::Event& e) {
        onCoinsChanged(static_cast<std::int64_t>(e.data()));
    });
}

ShopButton::~ShopButton() {
    // The listener captures this object, so it goes first. The skins are cleared because the looks
    // are destroyed with this class's members, before the Button base that was given them.
    CoinManager::getInstance().removeEventListener(listener_);
    stopAnimation();
    setUpSkin(nullptr);
    setDownSkin(nullptr);
}

ShopButton::Face ShopButton::buildFace() {
    Face face;
    face.look = std::make_unique<Look>();
    face.look->own(std::make_unique<pf::Quad>(width_, BACK_HEIGHT, 0x000000)).setAlpha(BAND_ALPHA);
    const double coinY = (BACK_HEIGHT - COIN_SIZE) / 2 + COIN_DROP;
    face.coin = &face.look->addImage("coin", 0, coinY, COIN_SIZE, COIN_SIZE);
    face.value = &face.look->addText("", 0, COIN_DROP, VALUE_BOX_WIDTH, BACK_HEIGHT, TEXT_SIZE,
                                     pf::HAlign::Left, false);
    face.value->setAutoScale(false);
    auto plus = std::make_unique<FrameAnimation>(Resources::getTextures(Resources::ATLAS, PLUS_PREFIX),
                                                 PLUS_FPS, true, PLUS_IDLE_FRAMES);
    plus->setPosition(width_ - PLUS_RIGHT - plus->width(), (BACK_HEIGHT - plus->height()) / 2);
    plus->setVisible(!noPlus_);
    plus->setTouchable(false);
    face.plus = &face.look->own(std::move(plus));
    return face;
}

void ShopButton::placeValue(Face& face) {
    if (!face.look) return;
    const double textWidth = face.value->textBounds().width;
    // Coin, gap and number are centred as one group, rounded to a whole point: at width 400 a text
    // of 101 gives 130.5, so the coin stands at 131 and the number at 169.
    const double left = std::floor((width_ - (COIN_SIZE + COIN_GAP + textWidth)) / 2 + 0.5);
    face.coin->setX(left);
    const double valueX = left + COIN_SIZE + COIN_GAP;
    // The number's box ends at the row's edge, so the row never grows past its width.
    face.value->setBoxSize(width_ - valueX, BACK_HEIGHT);
    // Taking off the bounds' own x puts the visible text, not its box, at valueX.
    face.value->setX(valueX - face.value->textBounds().x);
}

void ShopButton::setValue(std::int64_t value) {
    const std::string text = std::to_string(value);
    for (Face* face : {&up_, &down_}) {
        if (!face->look) continue;
        // The text must be set before placing, which measures it.
        face->value->setText(text);
        placeValue(*face);
    }
}

void ShopButton::startAnimation() {
    // The pressed face has no plus in this case, so its pointer must not be followed.
    if (noPlus_) return;
    animating_ = true;
    up_.plus->play();
    down_.plus->play();
}

void ShopButton::stopAnimation() {
    animating_ = false;
    for (Face* face : {&up_, &down_}) {
        if (!face->plus) continue;
        face->plus->stop();
        face->plus->showFrame(0);
    }
}

void ShopButton::onCoinsChanged(std::int64_t delta) {
    counter_.change(delta);
}
