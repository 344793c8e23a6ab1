#pragma once
#include "platform/display/Quad.h"
#include "platform/ui/LayoutGroup.h"
#include "spikes/drawers/BallButton.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/GroupSwitcher.h"
#include "spikes/drawers/LevelButton.h"
#include "spikes/drawers/MenuButton.h"
#include "spikes/drawers/ShopButton.h"
#include "spikes/drawers/ShopGroup.h"
#include "spikes/drawers/ThemeButton.h"
#include "spikes/drawers/TitleButton.h"

#include <map>
#include <memory>
#include <vector>

class LevelTemplate;

// The right-hand drawer: the levels to choose or buy, and for each level the backgrounds and balls to
// choose or buy, one group at a time, with the shop reachable from every group's coin row.
class LevelDrawer : public pf::LayoutGroup {
  public:
    static constexpr double DRAWER_WIDTH = 350;
    static constexpr double BAND_ALPHA = 0.1;
    static constexpr double ITEM_GAP = 16;
    static constexpr double PAIR_GAP = 2;
    // The background and ball tiles are drawn this much smaller, centred in their places, so that their
    // pictures and prices keep clear of the screen's edge, which the drawer reaches.
    static constexpr double TILE_SCALE = 0.92;
    static constexpr const char* EVENT_UNLOCK_LEVEL = "unlockLevel";
    static constexpr const char* EVENT_UNLOCK_BALL = "unlockBall";
    static constexpr const char* EVENT_UNLOCK_THEME = "unlockTheme";

    // `levels` are the configuration's levels in order and must outlive the drawer.
    LevelDrawer(DrawerHost host, const std::vector<LevelTemplate>& levels);
    // The game's drawer, on the loaded configuration.
    LevelDrawer();
    ~LevelDrawer() override;

    void showLevels();
    // Level rows and tiles as the profile holds them.
    void refreshUi();
    ShopGroup& getShop() { return *shop_; }

    // Opens the shop; its back row returns to the levels (0) or to the items of the level at a − 1.
    void openShop(unsigned a);
    void showItems(std::size_t position);

    pf::DisplayObject* currentGroup() const { return switcher_.current(); }
    pf::Sprite& topGroup() { return topGroup_; }
    pf::Sprite& itemGroup(std::size_t position) { return *items_.at(position).group; }
    ShopButton& topCoinRow() { return *topCoins_; }
    ShopButton& itemCoinRow(std::size_t position) { return *items_.at(position).coins; }
    drawers::MenuButton& itemBackRow(std::size_t position) { return *items_.at(position).back; }
    LevelButton* getLevelButton(unsigned id) const;
    ThemeButton* getThemeButton(unsigned id) const;
    BallButton* getBallButton(unsigned id) const;

  private:
    struct ItemGroup {
        std::unique_ptr<pf::Sprite> group;
        std::unique_ptr<ShopButton> coins;
        std::unique_ptr<TitleButton> title;
        std::vector<std::unique_ptr<ThemeButton>> themes;
        std::vector<std::unique_ptr<BallButton>> balls;
        std::unique_ptr<drawers::MenuButton> back;
    };

    void build();
    void buildItems(std::size_t position);
    void placeItems(ItemGroup& items);
    int levelState(std::size_t position) const;
    void recomputeLevels();
    void onLevel(std::size_t position);
    void buyLevel(std::size_t position);
    void onTheme(ThemeButton& tile);
    void onBall(BallButton& tile);
    void play(const char* sound) const;
    void send(const char* category, unsigned id) const;

    DrawerHost host_;
    const std::vector<LevelTemplate>& levels_;
    pf::Quad band_;
    pf::Sprite topGroup_;
    std::unique_ptr<ShopButton> topCoins_;
    std::unique_ptr<TitleButton> topTitle_;
    std::vector<std::unique_ptr<LevelButton>> levelButtons_;
    std::vector<ItemGroup> items_;
    std::unique_ptr<ShopGroup> shop_;
    GroupSwitcher switcher_;
    std::map<unsigned, LevelButton*> levelDict_;
    std::map<unsigned, ThemeButton*> themeDict_;
    std::map<unsigned, BallButton*> ballDict_;
};
