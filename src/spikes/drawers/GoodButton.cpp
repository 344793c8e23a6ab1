/*
 * Builds a shop row of coin, coin count and ad box twice, at full size and scaled down for the
 * pressed state.
 */
#include "spikes/drawers/GoodButton.h"

#include "platform/display/Quad.h"
#include "spikes/Config.h"

#include <string>

GoodButton::GoodButton(unsigned type, double drawerWidth) : type_(type), width_(drawerWidth) {
    up_ = build();
    setUpSkin(up_.get());
    down_ = build();
    down_->setScale(DOWN_SCALE);
    // The scale sits on the inner look; the button is handed the unscaled frame around it.
    downFrame_ = std::make_unique<Look>();
    downFrame_->addChild(down_.get());
    setDownSkin(downFrame_.get());
}

GoodButton::~GoodButton() {
    // The looks are destroyed with this class's members, before Button's own destructor runs, so
    // the button must let go of them first.
    setUpSkin(nullptr);
    setDownSkin(nullptr);
}

std::unique_ptr<Look> GoodButton::build() {
    auto look = std::make_unique<Look>();
    look->own(std::make_unique<pf::Quad>(width_, BACK_HEIGHT, 0x000000)).setAlpha(BAND_ALPHA);
    look->addImage("coin", COIN_X, (BACK_HEIGHT - COIN_SIZE) / 2, COIN_SIZE, COIN_SIZE);
    const double textX = COIN_X + COIN_SIZE + COIN_GAP;
    look->addText(std::to_string(Config::AD_COINS), textX, 0, BOX_X - textX, BACK_HEIGHT, TEXT_SIZE,
                  pf::HAlign::Left, false);
    // A drawer 350 wide lacks 20 of the widest 370, so its box is 130 wide.
    const double boxWidth = getBoxWidth();
    look->own(std::make_unique<pf::Quad>(boxWidth, BACK_HEIGHT, BOX_COLOR)).setX(BOX_X);
    look->addImage("ad", BOX_X + (boxWidth - AD_WIDTH) / 2, (BACK_HEIGHT - AD_HEIGHT) / 2, AD_WIDTH,
                   AD_HEIGHT);
    return look;
}
