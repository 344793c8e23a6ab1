#pragma once
#include "spikes/Button.h"
#include "spikes/drawers/Look.h"

#include <memory>

// A good of the shop. The one there is: a rewarded video for coins.
class GoodButton : public Button {
  public:
    static constexpr unsigned TYPE_AD = 0;
    static constexpr double BACK_HEIGHT = 90;
    static constexpr double BAND_ALPHA = 0.2;
    static constexpr double COIN_X = 20;
    static constexpr double COIN_SIZE = 40;
    static constexpr double COIN_GAP = 6;
    static constexpr double TEXT_SIZE = 42;
    static constexpr double BOX_X = 180;
    // The box is this wide in the widest drawer and loses what a narrower drawer lacks.
    static constexpr double BOX_WIDTH = 150;
    static constexpr double WIDEST_DRAWER = 370;
    static constexpr pf::Rgb BOX_COLOR = 0xD9534F;
    static constexpr double AD_WIDTH = 64;
    static constexpr double AD_HEIGHT = 44;
    static constexpr double DOWN_SCALE = 0.95;

    GoodButton(unsigned type, double drawerWidth);
    ~GoodButton() override;

    unsigned getType() const { return type_; }
    double getBoxWidth() const { return BOX_WIDTH - (WIDEST_DRAWER - width_); }

  private:
    std::unique_ptr<Look> build();

    unsigned type_;
    double width_;
    std::unique_ptr<Look> up_, down_, downFrame_;
};
