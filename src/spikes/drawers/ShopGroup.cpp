/*
 * Stacks four rows into a shop panel and pays coins for a watched video. A press on the ad row
 * runs watchVideo, which hands reward to the host as a callback, and reward raises the balance
 * through CoinManager.
 */
#include "spikes/drawers/ShopGroup.h"

#include "spikes/CoinManager.h"
#include "spikes/Config.h"
#include "spikes/Messages.h"

#include <utility>

namespace {

drawers::MenuButton::Options backOptions() {
    drawers::MenuButton::Options o;
    o.center = true;
    return o;
}

} // namespace

ShopGroup::ShopGroup(bool leftSide, double drawerWidth, const DrawerHost& host)
    : leftSide_(leftSide), host_(host), coins_(drawerWidth, true), title_(Messages::SHOP_TITLE, drawerWidth),
      ad_(GoodButton::TYPE_AD, drawerWidth), back_(Messages::LEVELS_BACK, drawerWidth, backOptions()) {
    const std::pair<pf::DisplayObject*, double> rows[] = {{&coins_, ShopButton::BACK_HEIGHT},
                                                          {&title_, TitleButton::BACK_HEIGHT},
                                                          {&ad_, GoodButton::BACK_HEIGHT},
                                                          {&back_, drawers::MenuButton::BACK_HEIGHT}};
    double y = 0;
    // Each row starts where the one before ends: the title at 50, the ad at 50 + 100 = 150.
    for (const auto& [row, height] : rows) {
        row->setY(y);
        y += height;
        addChild(row);
    }
    ad_.setName("shop.video");
    ad_.setClickFunction([this] { watchVideo(); });
}

ShopGroup::~ShopGroup() {
    // The rows are members, destroyed before the Sprite base, so they are detached while still
    // alive.
    removeChildren();
}

void ShopGroup::show(std::function<void()> backCallback) {
    back_.setClickFunction(std::move(backCallback));
}

void ShopGroup::watchVideo() {
    // Both host hooks may be empty; without a video hook a press pays nothing.
    if (host_.sendEvent) host_.sendEvent(EVENT_CATEGORY, EVENT_AD);
    if (host_.showRewardedVideo) host_.showRewardedVideo([this] { reward(); });
}

void ShopGroup::reward() {
    CoinManager::getInstance().increase(Config::AD_COINS);
    if (host_.sendEvent) host_.sendEvent(EVENT_CATEGORY, EVENT_AD);
}
