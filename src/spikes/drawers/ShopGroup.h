#pragma once
#include "platform/display/Sprite.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/GoodButton.h"
#include "spikes/drawers/MenuButton.h"
#include "spikes/drawers/ShopButton.h"
#include "spikes/drawers/TitleButton.h"

#include <functional>

// The shop both drawers carry: the balance, a title, the goods and a way back to where it was opened.
class ShopGroup : public pf::Sprite {
  public:
    static constexpr const char* EVENT_CATEGORY = "shop";
    static constexpr const char* EVENT_AD = "ad";

    ShopGroup(bool leftSide, double drawerWidth, const DrawerHost& host);
    ~ShopGroup() override;

    // The back row calls `backCallback` from now on.
    void show(std::function<void()> backCallback);
    bool isLeftSide() const { return leftSide_; }

    ShopButton& coinRow() { return coins_; }
    GoodButton& adGood() { return ad_; }
    drawers::MenuButton& backRow() { return back_; }

  private:
    void watchVideo();
    void reward();

    bool leftSide_;
    const DrawerHost& host_;
    ShopButton coins_;
    TitleButton title_;
    GoodButton ad_;
    drawers::MenuButton back_;
};
